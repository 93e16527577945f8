// The product record sent for one group of rows.
import type { ImportGroup } from './plan';
import type { CellReader } from './validate';
import { parseBoolean, parseNumber } from './values';

type Row = readonly string[];

export interface ImportVariant {
  name: string;
  options: Record<string, string>;
  price: number;
  stock: number;
  is_active: true;
  sku?: string;
  barcode?: string;
  weight?: number;
  compare_at?: number;
}

export interface ImportPayload {
  title: string;
  description: string;
  price: number;
  currency: string;
  stock: number;
  condition: string;
  status: string;
  short_desc?: string;
  brand_name?: string;
  sku?: string;
  barcode?: string;
  barcode_type?: string;
  tax_class?: string;
  shipping_class?: string;
  ships_from?: string;
  return_policy?: string;
  compare_at?: number;
  cost_price?: number;
  weight?: number;
  low_stock_alert?: number;
  min_order_qty?: number;
  max_order_qty?: number;
  tax_inclusive?: boolean;
  free_shipping?: boolean;
  allow_backorder?: boolean;
  dimensions?: { length: number; width: number; height: number };
  tags?: string[];
  seo?: { title: string; description: string };
  variants?: ImportVariant[];
}

const TEXTS = [
  'short_desc',
  'brand_name',
  'sku',
  'barcode',
  'barcode_type',
  'tax_class',
  'shipping_class',
  'ships_from',
  'return_policy',
] as const;
const NUMBERS = [
  'compare_at',
  'cost_price',
  'weight',
  'low_stock_alert',
  'min_order_qty',
  'max_order_qty',
] as const;
const BOOLEANS = ['tax_inclusive', 'free_shipping', 'allow_backorder'] as const;

const numberOr = (text: string, fallback: number) => parseNumber(text) ?? fallback;
const integerOr0 = (text: string) => Math.trunc(numberOr(text, 0));

function variantOf(cell: CellReader, row: Row, productPrice: number): ImportVariant | null {
  if (cell(row, 'option1_name') === '' && cell(row, 'option1_value') === '') return null;
  const options: Record<string, string> = {};
  for (const n of [1, 2, 3]) {
    const name = cell(row, `option${n}_name`);
    const value = cell(row, `option${n}_value`);
    if (name !== '' && value !== '') options[name] = value;
  }
  const variant: ImportVariant = {
    name: Object.values(options).join(' / '),
    options,
    price: numberOr(cell(row, 'price'), productPrice),
    stock: integerOr0(cell(row, 'stock')),
    is_active: true,
  };
  const sku = cell(row, 'sku');
  const barcode = cell(row, 'barcode');
  const weight = parseNumber(cell(row, 'weight'));
  const compareAt = parseNumber(cell(row, 'compare_at'));
  if (sku) variant.sku = sku;
  if (barcode) variant.barcode = barcode;
  if (weight !== null) variant.weight = weight;
  if (compareAt !== null) variant.compare_at = compareAt;
  return variant;
}

export function buildPayload(cell: CellReader, rows: readonly Row[], group: ImportGroup): ImportPayload {
  const row = rows[group.productRow] ?? [];
  const p: ImportPayload = {
    title: cell(row, 'title'),
    description: cell(row, 'description'),
    price: numberOr(cell(row, 'price'), 0),
    currency: cell(row, 'currency') || 'KES',
    stock: integerOr0(cell(row, 'stock')),
    condition: cell(row, 'condition').toLowerCase() || 'new',
    status: cell(row, 'status').toLowerCase() || 'draft',
  };
  for (const key of TEXTS) {
    const value = cell(row, key);
    if (value) p[key] = key === 'barcode_type' ? value.toUpperCase() : value;
  }
  for (const key of NUMBERS) {
    const value = parseNumber(cell(row, key));
    if (value !== null) p[key] = value;
  }
  for (const key of BOOLEANS) {
    const value = cell(row, key);
    if (value) p[key] = parseBoolean(value);
  }
  const length = cell(row, 'length');
  const width = cell(row, 'width');
  const height = cell(row, 'height');
  if (length || width || height) {
    p.dimensions = {
      length: numberOr(length, 0),
      width: numberOr(width, 0),
      height: numberOr(height, 0),
    };
  }
  const tags = cell(row, 'tags')
    .split(',')
    .map((t) => t.trim())
    .filter((t) => t !== '');
  if (tags.length > 0) p.tags = tags;
  const seoTitle = cell(row, 'seo_title');
  const seoDescription = cell(row, 'seo_description');
  if (seoTitle || seoDescription) p.seo = { title: seoTitle, description: seoDescription };

  const variants = [group.productRow, ...group.variantRows]
    .map((i) => variantOf(cell, rows[i] ?? [], p.price))
    .filter((v): v is ImportVariant => v !== null);
  if (variants.length > 0) {
    p.variants = variants;
    p.stock = variants.reduce((sum, v) => sum + v.stock, 0);
  }
  return p;
}
