// The inventory view's rules: product records flattened to one row per product and variant, the
// search, the sort and the stock pill. The view is read-only; stock is changed in the product editor.
import { productImage } from '../money';
import type { Product } from '../records';

export interface InventoryRow {
  /** The row's own key: the product id, or the product id and the variant's place. */
  _id: string;
  productId: string;
  title: string;
  variantName?: string;
  imageUrl: string | null;
  sku: string;
  unavailable: number;
  committed: number;
  available: number;
  onHand: number;
  incoming: number;
}

export type InventorySortField =
  'title' | 'sku' | 'unavailable' | 'committed' | 'available' | 'on_hand' | 'incoming';
export type InventoryColumnKey = 'product' | Exclude<InventorySortField, 'title'>;
export interface InventoryColumn {
  key: InventoryColumnKey;
  label: string;
  visible: boolean;
  sort?: InventorySortField;
}
export interface InventorySort {
  field: InventorySortField;
  direction: 'asc' | 'desc';
}

export const INVENTORY_SORT_FIELDS: readonly InventorySortField[] = [
  'title',
  'sku',
  'unavailable',
  'committed',
  'available',
  'on_hand',
  'incoming',
];

export const INVENTORY_SORT_LABELS: Record<InventorySortField, string> = {
  title: 'Product',
  sku: 'SKU',
  unavailable: 'Unavailable',
  committed: 'Committed',
  available: 'Available',
  on_hand: 'On hand',
  incoming: 'Incoming',
};

export const INVENTORY_COLUMNS: readonly InventoryColumn[] = [
  { key: 'product', label: 'Product', visible: true, sort: 'title' },
  { key: 'sku', label: 'SKU', visible: true, sort: 'sku' },
  { key: 'unavailable', label: 'Unavailable', visible: true, sort: 'unavailable' },
  { key: 'committed', label: 'Committed', visible: true, sort: 'committed' },
  { key: 'available', label: 'Available', visible: true, sort: 'available' },
  { key: 'on_hand', label: 'On hand', visible: true, sort: 'on_hand' },
  { key: 'incoming', label: 'Incoming', visible: true, sort: 'incoming' },
];

export const INVENTORY_DEFAULT_SORT: InventorySort = { field: 'title', direction: 'asc' };

/** The list's products are loaded in pages of this size until all are in. */
export const INVENTORY_PAGE_SIZE = 100;

const count = (v: unknown): number => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** One row per product, each followed by one row per variant. */
export function inventoryRows(products: readonly Product[]): InventoryRow[] {
  const rows: InventoryRow[] = [];
  for (const p of products) {
    let unavailable = 0;
    let committed = 0;
    let available = 0;
    for (const entry of Array.isArray(p.inventory_locations) ? p.inventory_locations : []) {
      unavailable += count(entry.unavailable);
      committed += count(entry.committed);
      available += count(entry.available);
    }
    let onHand = unavailable + committed + available;
    // Products that keep no stock per location carry it in `stock`.
    if (available === 0) available = count(p.stock);
    if (onHand === 0) onHand = count(p.stock);
    const title = text(p.title) || 'Untitled product';
    rows.push({
      _id: p._id,
      productId: p._id,
      title,
      imageUrl: productImage(p),
      sku: text(p.sku),
      unavailable,
      committed,
      available,
      onHand,
      incoming: 0,
    });
    (Array.isArray(p.variants) ? p.variants : []).forEach((v, i) => {
      const stock = count(v.stock);
      rows.push({
        _id: `${p._id}:${i}`,
        productId: p._id,
        title,
        variantName: text(v.name) || `Variant ${i + 1}`,
        imageUrl: productImage(p),
        sku: text(v.sku),
        unavailable: 0,
        committed: 0,
        available: stock,
        onHand: stock,
        incoming: 0,
      });
    });
  }
  return rows;
}

export function filterInventory(rows: readonly InventoryRow[], search: string): InventoryRow[] {
  const q = search.trim().toLowerCase();
  if (!q) return [...rows];
  return rows.filter((r) =>
    [r.title, r.variantName ?? '', r.sku].some((field) => field.toLowerCase().includes(q)),
  );
}

const NUMERIC: Record<Exclude<InventorySortField, 'title' | 'sku'>, keyof InventoryRow> = {
  unavailable: 'unavailable',
  committed: 'committed',
  available: 'available',
  on_hand: 'onHand',
  incoming: 'incoming',
};

/** A stable sort, so a product's variant rows stay under it when titles tie. */
export function sortInventory(rows: readonly InventoryRow[], sort: InventorySort): InventoryRow[] {
  const sign = sort.direction === 'asc' ? 1 : -1;
  const compare = (a: InventoryRow, b: InventoryRow): number => {
    if (sort.field === 'title') return a.title.localeCompare(b.title);
    if (sort.field === 'sku') return a.sku.localeCompare(b.sku);
    const key = NUMERIC[sort.field];
    return (a[key] as number) - (b[key] as number);
  };
  return [...rows].sort((a, b) => sign * compare(a, b));
}

export function toggleInventorySort(sort: InventorySort, field: InventorySortField): InventorySort {
  if (sort.field === field) return { field, direction: sort.direction === 'asc' ? 'desc' : 'asc' };
  return { field, direction: 'asc' };
}

export function nextInventorySortField(field: InventorySortField): InventorySortField {
  const i = INVENTORY_SORT_FIELDS.indexOf(field);
  return INVENTORY_SORT_FIELDS[(i + 1) % INVENTORY_SORT_FIELDS.length] ?? 'title';
}

export type StockPill =
  | { label: 'Out of stock'; tone: 'critical' }
  | { label: 'Low stock'; tone: 'warning' }
  | {
      label: 'In stock';
      tone: 'success';
    };

export function stockPill(available: number): StockPill {
  if (available <= 0) return { label: 'Out of stock', tone: 'critical' };
  if (available <= 10) return { label: 'Low stock', tone: 'warning' };
  return { label: 'In stock', tone: 'success' };
}

/** The empty state's title and text, with or without a search. */
export function inventoryEmpty(search: string): { title: string; text: string } {
  const q = search.trim();
  return q
    ? { title: 'No products found', text: `No products matching "${q}"` }
    : { title: 'No inventory yet', text: 'Add products to start tracking your inventory.' };
}
