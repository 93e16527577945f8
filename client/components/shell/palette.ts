// The command palette's search: three requests together, each reply turned into rows on its own.
import { customerAPI } from '../../services/api/customers';
import { orderAPI } from '../../services/api/orders';
import { productAPI } from '../../services/api/products';
import { formatPrice } from '../../services/money';
import type { JumpEntry } from './navModel';

export const SEARCH_DEBOUNCE_MS = 250;
export const MIN_QUERY = 2;
const SECTION_LIMIT = 5;

export interface ResultRow {
  kind: 'product' | 'order' | 'customer';
  id: string;
  title: string;
  detail: string;
  target: string;
}

export type PaletteRow = ResultRow | JumpEntry;

export interface PaletteResults {
  products: ResultRow[];
  orders: ResultRow[];
  customers: ResultRow[];
}

export const NO_RESULTS: PaletteResults = { products: [], orders: [], customers: [] };

type Rec = Record<string, unknown>;

const isRec = (v: unknown): v is Rec => typeof v === 'object' && v !== null && !Array.isArray(v);
const str = (v: unknown) => (typeof v === 'string' ? v : typeof v === 'number' ? String(v) : '');

function listIn(data: unknown, keys: readonly string[]): Rec[] {
  if (Array.isArray(data)) return data.filter(isRec);
  if (!isRec(data)) return [];
  for (const k of keys) {
    const v = data[k];
    if (Array.isArray(v)) return v.filter(isRec);
  }
  return [];
}

const path = (base: string, id: string) => `${base}/${encodeURIComponent(id)}`;

export function productRows(data: unknown): ResultRow[] {
  return listIn(data, ['products', 'items'])
    .filter((p) => str(p._id))
    .slice(0, SECTION_LIMIT)
    .map((p) => {
      const price = typeof p.price === 'number' && Number.isFinite(p.price) ? p.price : null;
      const currency = str(p.currency) || undefined;
      const detail = [str(p.status), price === null ? '' : formatPrice(price, currency)].filter(Boolean);
      return {
        kind: 'product',
        id: str(p._id),
        title: str(p.title) || 'Untitled product',
        detail: detail.join(' · '),
        target: path('/product', str(p._id)),
      };
    });
}

function personName(p: unknown): string {
  if (!isRec(p)) return '';
  return [str(p.first_name), str(p.last_name)].filter(Boolean).join(' ');
}

export function orderRows(data: unknown): ResultRow[] {
  return listIn(data, ['orders', 'items'])
    .filter((o) => str(o._id))
    .slice(0, SECTION_LIMIT)
    .map((o) => {
      const shipping = isRec(o.shipping_address) ? str(o.shipping_address.full_name) : '';
      const name = personName(o.customer) || shipping;
      return {
        kind: 'order',
        id: str(o._id),
        title: `#${str(o.order_number)}`,
        detail: [name, str(o.status)].filter(Boolean).join(' · '),
        target: path('/order', str(o._id)),
      };
    });
}

export function customerRows(data: unknown): ResultRow[] {
  return listIn(data, ['buyers', 'customers', 'items'])
    .filter((c) => str(c._id))
    .slice(0, SECTION_LIMIT)
    .map((c) => ({
      kind: 'customer',
      id: str(c._id),
      title: personName(c) || str(c.email) || 'Customer',
      detail: str(c.email),
      target: path('/customers', str(c._id)),
    }));
}

async function settle<T>(
  request: () => Promise<{ data: unknown }>,
  rows: (data: unknown) => T[],
): Promise<T[]> {
  try {
    return rows((await request()).data);
  } catch {
    // A failed search only leaves its section empty.
    return [];
  }
}

/** Searches products, orders and customers on the service with the typed text. */
export async function searchEverything(query: string): Promise<PaletteResults> {
  const search = query.trim();
  const [products, orders, customers] = await Promise.all([
    settle(() => productAPI.listMine({ search, limit: SECTION_LIMIT }), productRows),
    settle(() => orderAPI.list({ search, limit: SECTION_LIMIT }), orderRows),
    settle(() => customerAPI.list({ search, limit: SECTION_LIMIT }), customerRows),
  ]);
  return { products, orders, customers };
}
