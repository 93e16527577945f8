// The products tab's rules over the loaded rows: search, sort, metric cards, cell texts and the CSV export.
import { DEFAULT_CURRENCY, formatPrice } from '../money';
import type { Product } from '../records';

export const PAGE_SIZE = 20;

export type SortField = 'title' | 'date' | 'price' | 'inventory';
export type SortDirection = 'asc' | 'desc';
export interface SortState {
  field: SortField;
  direction: SortDirection;
}

export const DEFAULT_SORT: SortState = { field: 'date', direction: 'desc' };
export const SORT_FIELDS: readonly SortField[] = ['title', 'date', 'price', 'inventory'];
export const SORT_LABELS: Record<SortField, string> = {
  title: 'Title',
  date: 'Date',
  price: 'Price',
  inventory: 'Inventory',
};

export type ColumnKey = 'product' | 'status' | 'inventory' | 'sku' | 'price' | 'category' | 'vendor';
export interface ColumnSetting {
  key: ColumnKey;
  label: string;
  visible: boolean;
  sort?: SortField;
}

export const DEFAULT_COLUMNS: readonly ColumnSetting[] = [
  { key: 'product', label: 'Product', visible: true, sort: 'title' },
  { key: 'status', label: 'Status', visible: true },
  { key: 'inventory', label: 'Inventory', visible: true, sort: 'inventory' },
  { key: 'sku', label: 'SKU', visible: false },
  { key: 'price', label: 'Price', visible: true, sort: 'price' },
  { key: 'category', label: 'Category', visible: true },
  { key: 'vendor', label: 'Vendor', visible: true },
];

export const STATUS_FILTERS = [
  { value: 'all', label: 'All' },
  { value: 'active', label: 'Active' },
  { value: 'draft', label: 'Draft' },
  { value: 'archived', label: 'Archived' },
] as const;

export const NONE = '—';

export interface ProductPage {
  rows: Product[];
  total: number;
}

/** Rows and total of a `productAPI.listMine` reply: its `products` member or the body itself. */
export function productPage(data: unknown): ProductPage {
  const body = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
  const list = Array.isArray(data) ? data : Array.isArray(body.products) ? body.products : [];
  const rows = (list as unknown[]).filter(
    (p): p is Product => typeof p === 'object' && p !== null && typeof (p as Product)._id === 'string',
  );
  const total = typeof body.total === 'number' && Number.isFinite(body.total) ? body.total : rows.length;
  return { rows, total };
}

/** A further page, appended without repeating a row the list already has. */
export function appendPage(loaded: readonly Product[], next: readonly Product[]): Product[] {
  const have = new Set(loaded.map((p) => p._id));
  return [...loaded, ...next.filter((p) => !have.has(p._id))];
}

export function filterProducts(
  rows: readonly Product[],
  query: string,
  categoryNames: ReadonlyMap<string, string>,
): Product[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...rows];
  return rows.filter((p) => {
    if ((p.title ?? '').toLowerCase().includes(needle)) return true;
    if ((p.brand_name ?? '').toLowerCase().includes(needle)) return true;
    const category = categoryOf(p, categoryNames);
    return category !== '' && category.toLowerCase().includes(needle);
  });
}

const collator = new Intl.Collator(undefined, { sensitivity: 'base', numeric: true });

function timeOf(p: Product): number {
  const ms = Date.parse(p.created_at ?? '');
  return Number.isNaN(ms) ? 0 : ms;
}

function numberOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function sortProducts(rows: readonly Product[], sort: SortState): Product[] {
  const sign = sort.direction === 'asc' ? 1 : -1;
  const keyed = rows.map((row) => ({
    row,
    key:
      sort.field === 'title'
        ? (row.title ?? '')
        : sort.field === 'date'
          ? timeOf(row)
          : sort.field === 'price'
            ? numberOf(row.price)
            : numberOf(row.stock),
  }));
  keyed.sort((a, b) => {
    const c =
      typeof a.key === 'string' ? collator.compare(a.key, b.key as string) : a.key - (b.key as number);
    return c * sign;
  });
  return keyed.map((k) => k.row);
}

/** The rows the table shows for a search and sort. */
export function displayedProducts(
  rows: readonly Product[],
  query: string,
  sort: SortState,
  categoryNames: ReadonlyMap<string, string>,
): Product[] {
  return sortProducts(filterProducts(rows, query, categoryNames), sort);
}

/** A header press: the current field flips direction, another field starts descending. */
export function toggleSort(sort: SortState, field: SortField): SortState {
  if (sort.field === field) return { field, direction: sort.direction === 'asc' ? 'desc' : 'asc' };
  return { field, direction: 'desc' };
}

export function nextSortField(field: SortField): SortField {
  return SORT_FIELDS[(SORT_FIELDS.indexOf(field) + 1) % SORT_FIELDS.length] ?? 'title';
}

export interface ProductMetrics {
  total: number;
  active: number;
  draft: number;
  archived: number;
  outOfStock: number;
}

export function productMetrics(rows: readonly Product[], serverTotal: number): ProductMetrics {
  const m: ProductMetrics = { total: serverTotal, active: 0, draft: 0, archived: 0, outOfStock: 0 };
  for (const p of rows) {
    if (p.status === 'active') m.active += 1;
    else if (p.status === 'draft') m.draft += 1;
    else if (p.status === 'archived') m.archived += 1;
    if (p.stock === 0) m.outOfStock += 1;
  }
  return m;
}

export type BadgeTone = 'success' | 'neutral' | 'warning';

export function statusBadge(status: unknown): { label: string; tone: BadgeTone } {
  if (status === 'active') return { label: 'Active', tone: 'success' };
  if (status === 'draft') return { label: 'Draft', tone: 'neutral' };
  if (status === 'archived') return { label: 'Archived', tone: 'warning' };
  return { label: status == null ? '' : String(status), tone: 'neutral' };
}

export function inventoryText(stock: unknown): { text: string; critical: boolean } {
  const n = numberOf(stock);
  if (n > 0) return { text: `${n} in stock`, critical: false };
  return { text: 'Out of stock', critical: stock === 0 };
}

function currencyCode(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** The product's price in its own currency, else the shop's, else shillings. */
export function priceText(
  product: Pick<Product, 'price' | 'currency'>,
  shopCurrency?: string | null,
): string {
  const currency = currencyCode(product.currency) || currencyCode(shopCurrency) || DEFAULT_CURRENCY;
  return formatPrice(numberOf(product.price), currency);
}

export function categoryOf(product: Product, names: ReadonlyMap<string, string>): string {
  const id = product.sub_category_id || product.category_id;
  return (id && names.get(id)) || (product.category_id && names.get(product.category_id)) || '';
}

// A spreadsheet runs a cell that starts with one of these as a formula; a leading apostrophe keeps it text.
const FORMULA_START = /^[=+\-@\t\r]/;

function csvCell(value: string, text = true): string {
  const safe = text && FORMULA_START.test(value) ? `'${value}` : value;
  return `"${safe.replace(/"/g, '""')}"`;
}

export function productsCsv(rows: readonly Product[], categoryNames: ReadonlyMap<string, string>): string {
  const lines = [
    ['Title', 'Status', 'Inventory', 'Price', 'Category', 'Vendor'].map((h) => csvCell(h)).join(','),
  ];
  for (const p of rows) {
    lines.push(
      [
        csvCell(p.title ?? ''),
        csvCell(p.status == null ? '' : String(p.status)),
        csvCell(String(numberOf(p.stock)), false),
        csvCell(p.price == null ? '' : String(p.price), false),
        csvCell(categoryOf(p, categoryNames) || NONE),
        csvCell(p.brand_name || NONE),
      ].join(','),
    );
  }
  return lines.join('\n');
}

export function csvFileName(now: Date): string {
  return `products-${now.toISOString().slice(0, 10)}.csv`;
}

/** The rows an export covers: the selection, or everything shown when nothing is selected. */
export function exportRows(displayed: readonly Product[], selected: ReadonlySet<string>): Product[] {
  if (selected.size === 0) return [...displayed];
  return displayed.filter((p) => selected.has(p._id));
}
