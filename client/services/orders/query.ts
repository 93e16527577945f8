// The orders tab's query: filter, search, date range and unpaid bucket, and how list replies read.
import type { Order } from '../records/order';

export const PAGE_SIZE = 20;
export const SEARCH_DELAY_MS = 300;
/** Further pages load when the list is this close to its end. */
export const LOAD_MORE_PX = 300;

export const ORDER_FILTERS = [
  { key: 'all', label: 'All' },
  { key: 'unfulfilled', label: 'Unfulfilled' },
  { key: 'unpaid', label: 'Unpaid' },
  { key: 'open', label: 'Open' },
  { key: 'local_delivery', label: 'Local Delivery' },
  { key: 'return_requests', label: 'Return requests' },
] as const;
export type OrderFilter = (typeof ORDER_FILTERS)[number]['key'];

export const UNPAID_BUCKETS: Readonly<Record<string, string>> = {
  awaiting_payment: 'Awaiting payment',
  failed: 'Payment failed',
  abandoned: 'Abandoned checkout',
};

export const DATE_RANGES = [
  { key: 'today', label: 'Today', subtitle: 'Compared to yesterday up to current hour' },
  { key: '7d', label: 'Last 7 days', subtitle: 'Compared to the previous 7 days' },
  { key: '30d', label: 'Last 30 days', subtitle: 'Compared to the previous 30 days' },
  { key: 'all', label: 'All time', subtitle: 'All orders ever placed' },
] as const;
export type DateRange = (typeof DATE_RANGES)[number]['key'];

const DAY_MS = 86_400_000;

/** The lower bound of a range as ISO text, or undefined for "All time". "Today" starts at local midnight. */
export function createdAfter(range: DateRange, now: Date): string | undefined {
  switch (range) {
    case 'today':
      return new Date(now.getFullYear(), now.getMonth(), now.getDate()).toISOString();
    case '7d':
      return new Date(now.getTime() - 7 * DAY_MS).toISOString();
    case '30d':
      return new Date(now.getTime() - 30 * DAY_MS).toISOString();
    default:
      return undefined;
  }
}

export function isOrderFilter(value: string | null | undefined): value is OrderFilter {
  return ORDER_FILTERS.some((f) => f.key === value);
}

export function isDateRange(value: string | null | undefined): value is DateRange {
  return DATE_RANGES.some((r) => r.key === value);
}

/** The filter menu's title: the bucket's name while one is set, else the chosen filter's label. */
export function filterTitle(filter: OrderFilter, bucket: string | null): string {
  if (bucket) return UNPAID_BUCKETS[bucket] ?? 'Unpaid';
  return ORDER_FILTERS.find((f) => f.key === filter)?.label ?? 'All';
}

export interface TabQuery {
  filter: OrderFilter;
  /** Already trimmed. */
  search: string;
  range: DateRange;
  bucket: string | null;
}

export const DEFAULT_QUERY: TabQuery = { filter: 'all', search: '', range: 'all', bucket: null };

/** The request query of one page. A bucket narrows the unpaid orders, so it travels with that filter. */
export function listParams(q: TabQuery, page: number, now: Date): Record<string, string | number> {
  const params: Record<string, string | number> = {
    page,
    limit: PAGE_SIZE,
    filter: q.bucket ? 'unpaid' : q.filter,
  };
  if (q.search) params.search = q.search;
  const after = createdAfter(q.range, now);
  if (after) params.created_after = after;
  if (q.bucket) params.unpaid_bucket = q.bucket;
  return params;
}

/** Only the unnarrowed list may stand in from the local table: it cannot search, bound dates or bucket. */
export function cacheServes(q: TabQuery): boolean {
  return !q.bucket && !q.search && q.range === 'all';
}

export function isNarrowed(q: TabQuery): boolean {
  return q.filter !== 'all' || q.bucket !== null || q.search !== '' || q.range !== 'all';
}

export interface ListPage<T> {
  rows: T[];
  total: number;
}

/** A list reply: the rows under `key` (or the bare list), and `total`, else the number of rows. */
export function listPage<T = Order>(data: unknown, key = 'orders'): ListPage<T> {
  const record =
    typeof data === 'object' && data !== null && !Array.isArray(data)
      ? (data as Record<string, unknown>)
      : null;
  const raw = Array.isArray(data) ? data : Array.isArray(record?.[key]) ? (record[key] as unknown[]) : [];
  const rows = raw.filter(
    (r): r is T => typeof r === 'object' && r !== null && typeof (r as { _id?: unknown })._id === 'string',
  );
  const total =
    typeof record?.total === 'number' && Number.isFinite(record.total) ? record.total : rows.length;
  return { rows, total };
}

/** Rows of a further page after the loaded ones; a row already shown (the list moved meanwhile) stays once. */
export function appendPage<T extends { _id: string }>(loaded: readonly T[], more: readonly T[]): T[] {
  const seen = new Set(loaded.map((r) => r._id));
  return [...loaded, ...more.filter((r) => !seen.has(r._id))];
}
