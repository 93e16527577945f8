// The customer list: its segments, the filters applied over the loaded rows, sorting and the export
// selection. Pure: no React, no network.
import type { CustomerListQuery } from '../api/customers';
import type { Customer } from '../records/customer';
import { displayName, isSubscribed } from './rules';

export interface SegmentTab {
  id: string;
  name: string;
  rule?: string;
  count?: number;
}

export const BUILTIN_SEGMENTS: readonly SegmentTab[] = [
  { id: 'all', name: 'All' },
  { id: 'subscribed', name: 'Email subscribers', rule: "email_subscription_status = 'subscribed'" },
  { id: 'abandoned', name: 'Abandoned checkouts', rule: "abandoned_checkout_status = 'true'" },
  { id: 'first_time', name: 'First-time', rule: 'number_of_orders = 1' },
  { id: 'returning', name: 'Returning', rule: 'number_of_orders > 1' },
];

export const LIST_LIMIT = 200;

export type SortField = 'name' | 'total_orders' | 'total_spent' | 'created_at';
export interface SortState {
  field: SortField;
  dir: 'asc' | 'desc';
}
export const DEFAULT_SORT: SortState = { field: 'created_at', dir: 'desc' };

export function listQuery(segmentId: string, search: string, sort: SortState): CustomerListQuery {
  const query: CustomerListQuery = { limit: LIST_LIMIT, sort: sort.field, sort_dir: sort.dir };
  if (segmentId !== 'all') query.segment_id = segmentId;
  if (search.trim()) query.search = search.trim();
  return query;
}

/** Tapping a header flips the current column, or sorts a new one: names ascending, figures descending. */
export function toggleSort(current: SortState, field: SortField): SortState {
  if (current.field === field) return { field, dir: current.dir === 'asc' ? 'desc' : 'asc' };
  return { field, dir: field === 'name' ? 'asc' : 'desc' };
}

export type SubscriptionFilter = 'any' | 'subscribed' | 'not_subscribed';
export type HistoryFilter = 'any' | 'none' | 'first_time' | 'returning';

export const SUBSCRIPTION_FILTERS: readonly { value: SubscriptionFilter; label: string }[] = [
  { value: 'any', label: 'Any subscription' },
  { value: 'subscribed', label: 'Subscribed' },
  { value: 'not_subscribed', label: 'Not subscribed' },
];

export const HISTORY_FILTERS: readonly { value: HistoryFilter; label: string }[] = [
  { value: 'any', label: 'Any order history' },
  { value: 'none', label: 'No orders' },
  { value: 'first_time', label: 'First-time (1 order)' },
  { value: 'returning', label: 'Returning (2+ orders)' },
];

export interface ClientFilters {
  subscription: SubscriptionFilter;
  history: HistoryFilter;
  search: string;
}

/** Whether a filter narrows the rows beyond what the service was asked for. */
export function clientFilterActive(f: ClientFilters): boolean {
  return f.subscription !== 'any' || f.history !== 'any' || f.search.trim() !== '';
}

/** An order count the row does not carry matches no history filter but "any". */
function matchesHistory(orders: number | undefined, h: HistoryFilter): boolean {
  if (h === 'any') return true;
  if (typeof orders !== 'number') return false;
  switch (h) {
    case 'none':
      return orders === 0;
    case 'first_time':
      return orders === 1;
    case 'returning':
      return orders > 1;
    default:
      return true;
  }
}

function matchesSearch(c: Customer, needle: string): boolean {
  if (!needle) return true;
  const fields = [displayName(c), c.email ?? '', c.phone ?? '', ...(c.customer_tags ?? [])];
  return fields.some((f) => f.toLowerCase().includes(needle));
}

export function filterCustomers(rows: readonly Customer[], f: ClientFilters): Customer[] {
  const needle = f.search.trim().toLowerCase();
  return rows.filter((c) => {
    if (f.subscription === 'subscribed' && !isSubscribed(c)) return false;
    if (f.subscription === 'not_subscribed' && isSubscribed(c)) return false;
    if (!matchesHistory(c.total_orders, f.history)) return false;
    return matchesSearch(c, needle);
  });
}

function sortKey(c: Customer, field: SortField): string | number {
  if (field === 'name') return displayName(c).toLowerCase();
  const v = c[field];
  return typeof v === 'number' ? v : String(v ?? '');
}

/**
 * A built-in segment worked out over the rows saved on this device, from the figures each row carries
 * (a row without them is left out); null for a segment only the service can tell.
 */
export function offlineSegment(rows: readonly Customer[], segmentId: string): Customer[] | null {
  const count = (c: Customer) => (typeof c.total_orders === 'number' ? c.total_orders : null);
  switch (segmentId) {
    case 'all':
      return [...rows];
    case 'subscribed':
      return rows.filter(isSubscribed);
    case 'first_time':
      return rows.filter((c) => count(c) === 1);
    case 'returning':
      return rows.filter((c) => (count(c) ?? 0) > 1);
    default:
      return null;
  }
}

export function sortCustomers(rows: readonly Customer[], sort: SortState): Customer[] {
  const sign = sort.dir === 'asc' ? 1 : -1;
  return [...rows].sort((a, b) => {
    const ka = sortKey(a, sort.field);
    const kb = sortKey(b, sort.field);
    const order =
      typeof ka === 'number' && typeof kb === 'number' ? ka - kb : String(ka).localeCompare(String(kb));
    return order * sign;
  });
}

export type ExportPlan =
  { kind: 'export'; filters: { segment_id?: string; search?: string; ids?: string[] } } | { kind: 'nothing' };

/**
 * What an export asks for: the segment and search always; the selected rows when there are any, else the
 * rows a client filter leaves (nothing at all when it leaves none).
 */
export function exportPlan(
  segmentId: string,
  search: string,
  selected: ReadonlySet<string>,
  filters: ClientFilters,
  filtered: readonly Customer[],
): ExportPlan {
  const base = {
    ...(segmentId !== 'all' ? { segment_id: segmentId } : {}),
    ...(search.trim() ? { search: search.trim() } : {}),
  };
  if (selected.size > 0) return { kind: 'export', filters: { ...base, ids: [...selected] } };
  if (clientFilterActive(filters)) {
    if (filtered.length === 0) return { kind: 'nothing' };
    return { kind: 'export', filters: { ...base, ids: filtered.map((c) => c._id) } };
  }
  return { kind: 'export', filters: base };
}

/** `customers-YYYY-MM-DD.csv`, by the local calendar. */
export function exportFileName(now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `customers-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.csv`;
}

/** Server segments after the built-in ones, each with its count when the service gives one. */
export function segmentTabs(server: readonly { _id: string; name?: string; count?: number }[]): SegmentTab[] {
  return [
    ...BUILTIN_SEGMENTS,
    ...server.map((s) => ({
      id: s._id,
      name: s.name?.trim() || 'Untitled segment',
      ...(typeof s.count === 'number' ? { count: s.count } : {}),
    })),
  ];
}
