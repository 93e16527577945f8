import type { MediaRef, SyncedRow } from './base';

export type ProductStatus = 'active' | 'draft' | 'archived';
export type ProductCondition = 'new' | 'used' | 'refurbished' | 'open_box';
export type BarcodeType = 'UPC' | 'EAN' | 'ISBN' | 'GTIN';

export interface ProductVariant {
  /** A variant without an id of its own may carry 24 zeros. */
  _id?: string;
  name?: string;
  options?: Record<string, string>;
  price?: number;
  compare_at?: number;
  cost_price?: number;
  sku?: string;
  barcode?: string;
  stock?: number;
  weight?: number;
  image?: MediaRef;
  /** Missing counts as active. */
  is_active?: boolean;
}

export interface InventoryLocationStock {
  location_id?: string;
  location_name?: string;
  available?: number;
  [key: string]: unknown;
}

/** Product record; prices in shillings (major units), not cents. */
export interface Product extends SyncedRow {
  title?: string;
  description?: string;
  short_desc?: string;
  bullet_points?: string[];
  price?: number;
  compare_at?: number;
  cost_price?: number;
  currency?: string;
  tax_inclusive?: boolean;
  tax_class?: string;
  kra_hs_code?: string;
  stock?: number;
  low_stock_alert?: number;
  sku?: string;
  barcode?: string;
  barcode_type?: BarcodeType | string;
  condition?: ProductCondition | string;
  status?: ProductStatus | string;
  images?: MediaRef[];
  thumbnail?: MediaRef;
  variants?: ProductVariant[];
  inventory_locations?: InventoryLocationStock[];
  category_id?: string | null;
  sub_category_id?: string | null;
  brand_name?: string;
  product_type?: string;
  tags?: string[];
  collection_ids?: string[];
  sales_channels?: string[];
  publishing_channels?: string[];
  is_physical_product?: boolean;
  free_shipping?: boolean;
  allow_backorder?: boolean;
  weight?: number;
  dimensions?: { length?: number; width?: number; height?: number };
  shipping_class?: string;
  ships_from?: string;
  return_policy?: string;
  min_order_qty?: number;
  max_order_qty?: number;
  seo?: { meta_title?: string; meta_description?: string; title?: string; description?: string };
  attributes?: Record<string, unknown>;
  sold_count?: number;
  view_count?: number;
  wishlist_count?: number;
  ratings?: { count?: number; [key: string]: unknown };
}
