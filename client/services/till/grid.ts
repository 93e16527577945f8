// The till's product grid: which products show, in what order, how many columns, and the stock badge.
import { activeVariants, sellable } from '../money';
import type { Product } from '../records';

export const TILE_WIDTH = 170;
export const KIOSK_TILE_WIDTH = 230;
export const MIN_CARD_WIDTH = 120;
export const MAX_CARD_WIDTH = 340;
export const LOW_STOCK_MARK = 5;

export interface GridFilter {
  /** A collection id, or null for "All". */
  collectionId: string | null;
  search: string;
}

const collator = new Intl.Collator();

export function gridProducts(products: readonly Product[], filter: GridFilter): Product[] {
  const needle = filter.search.trim().toLowerCase();
  const rows = products.filter((p) => {
    if (!sellable(p)) return false;
    if (filter.collectionId !== null) {
      const ids = Array.isArray(p.collection_ids) ? p.collection_ids : [];
      if (!ids.some((id) => String(id) === filter.collectionId)) return false;
    }
    if (needle === '') return true;
    return [p.title, p.sku, p.barcode].some((v) => v != null && String(v).toLowerCase().includes(needle));
  });
  return rows.sort((a, b) => collator.compare(a.title ?? '', b.title ?? ''));
}

export interface GridLayout {
  columns: number;
  cardWidth: number;
}

export function gridColumns(
  width: number,
  rowCount: number,
  options: { kiosk: boolean; margin: number; gap: number },
): GridLayout {
  const target = options.kiosk ? KIOSK_TILE_WIDTH : TILE_WIDTH;
  const w = Number.isFinite(width) && width > 0 ? width : 0;
  const columns = Math.max(2, Math.min(Math.max(2, Math.floor(w / target)), Math.max(rowCount, 2)));
  const raw = Math.floor((w - 2 * options.margin - options.gap * (columns - 1)) / columns);
  return { columns, cardWidth: Math.min(MAX_CARD_WIDTH, Math.max(MIN_CARD_WIDTH, raw)) };
}

/** "Out", "3 left", or nothing when stock is untracked or above the low mark. */
export function stockBadge(stock: unknown): string | null {
  if (typeof stock !== 'number' || !Number.isFinite(stock) || stock > LOW_STOCK_MARK) return null;
  return stock <= 0 ? 'Out' : `${stock} left`;
}

export function optionsLabel(product: Product): string | null {
  const n = activeVariants(product).length;
  return n > 0 ? `${n} options` : null;
}

/**
 * The search text once a wedge scan is over: the scanner types into a focused search box before its
 * Enter arrives, so the code it left there is taken out again.
 */
export function withoutScannedCode(search: string, code: string): string {
  const c = code.trim();
  if (!c) return search;
  const at = search.toLowerCase().lastIndexOf(c.toLowerCase());
  if (at < 0) return search;
  return (search.slice(0, at) + search.slice(at + c.length)).trim();
}
