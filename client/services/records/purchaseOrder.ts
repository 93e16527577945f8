import type { SyncedRow } from './base';

export type PurchaseOrderStatus =
  | 'draft'
  | 'pending_supplier_approval'
  | 'supplier_accepted'
  | 'supplier_declined'
  | 'partially_received'
  | 'fulfilled'
  | 'closed_paid'
  | 'cancelled';

export type PaymentTerms = 'none' | 'due_on_receipt' | 'net_15' | 'net_30' | 'net_60';

/** Money on purchase orders is integer cents in the supplier's currency. */
export interface PurchaseOrderLine {
  product_id?: string;
  variant_id?: string;
  variant_name?: string;
  title?: string;
  sku?: string;
  supplier_sku?: string;
  image_url?: string;
  ordered_quantity?: number;
  cost_price?: number;
  /** Percent, 0 to 100. */
  tax?: number;
  total?: number;
  received_quantity?: number;
  damaged_quantity?: number;
  rejected_quantity?: number;
}

export interface PurchaseOrder extends SyncedRow {
  po_number?: string;
  status?: PurchaseOrderStatus | string;
  supplier_id?: string;
  supplier_name?: string;
  supplier_email?: string;
  supplier_whatsapp?: string;
  destination_location_id?: string;
  destination_name?: string;
  payment_terms?: PaymentTerms | string;
  supplier_currency?: string;
  estimated_arrival?: string;
  shipping_carrier?: string;
  tracking_number?: string;
  reference_number?: string;
  note_to_supplier?: string;
  /** Tags as one text. */
  tags?: string;
  shipping_cost?: number;
  tax_inclusive?: boolean;
  line_items?: PurchaseOrderLine[];
  total?: number;
  share_token?: string;
}
