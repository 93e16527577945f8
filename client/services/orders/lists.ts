// Drafts, archived orders and abandoned checkouts: their summaries, searches, sorts and ages.
import type { Order } from '../records/order';
import { customerName } from './labels';

const sum = (rows: readonly Order[]) =>
  rows.reduce((s, o) => s + (typeof o.total === 'number' && Number.isFinite(o.total) ? o.total : 0), 0);

export interface ListSummary {
  count: number;
  value: number;
  /** The first row's time, or undefined. */
  last: string | undefined;
}

export function draftsSummary(rows: readonly Order[], total: number): ListSummary {
  const first = rows[0];
  return { count: total, value: sum(rows), last: first?.updated_at ?? first?.created_at };
}

export function archivedSummary(rows: readonly Order[], total: number): ListSummary {
  const first = rows[0];
  return {
    count: total,
    value: sum(rows),
    last: first?.archived_at ?? first?.updated_at ?? first?.created_at,
  };
}

/** Search of the loaded drafts or archived orders: number, customer name, e-mail and first item title. */
export function searchLoaded(rows: readonly Order[], query: string): Order[] {
  const needle = query.trim().toLowerCase();
  if (!needle) return [...rows];
  return rows.filter((o) =>
    [
      String(o.order_number ?? ''),
      customerName(o, ''),
      o.customer?.email || o.shipping_address?.email || '',
      o.items?.[0]?.title ?? '',
    ].some((field) => field.toLowerCase().includes(needle)),
  );
}

export type RecoveryFilter = 'all' | 'not_sent' | 'sent';
export const RECOVERY_FILTERS: readonly { key: RecoveryFilter; label: string }[] = [
  { key: 'all', label: 'All' },
  { key: 'not_sent', label: 'Not sent' },
  { key: 'sent', label: 'Sent' },
];

export type CheckoutSort = 'customer' | 'total' | 'created_at';

export const checkoutName = (c: Order) => c.shipping_address?.full_name?.trim() || 'Unknown';

export function shownCheckouts(
  rows: readonly Order[],
  filter: RecoveryFilter,
  query: string,
  sort: CheckoutSort,
): Order[] {
  const needle = query.trim().toLowerCase();
  const kept = rows.filter((c) => {
    if (filter === 'sent' && !c.recovery_email_sent) return false;
    if (filter === 'not_sent' && c.recovery_email_sent) return false;
    if (!needle) return true;
    return [
      checkoutName(c),
      c.shipping_address?.email ?? c.customer?.email ?? '',
      String(c.order_number ?? ''),
    ].some((f) => f.toLowerCase().includes(needle));
  });
  const time = (c: Order) => {
    const ms = Date.parse(c.created_at ?? '');
    return Number.isNaN(ms) ? 0 : ms;
  };
  const collator = new Intl.Collator(undefined, { sensitivity: 'base' });
  const compare: Record<CheckoutSort, (a: Order, b: Order) => number> = {
    customer: (a, b) => collator.compare(checkoutName(a), checkoutName(b)),
    total: (a, b) => (b.total ?? 0) - (a.total ?? 0),
    created_at: (a, b) => time(b) - time(a),
  };
  return kept.sort(compare[sort]);
}

export interface CheckoutMetrics {
  count: number;
  value: number;
  currency: string;
  sent: number;
  /** Whole percent; 0 for an empty list, never NaN. */
  rate: number;
}

export function checkoutMetrics(rows: readonly Order[]): CheckoutMetrics {
  const sent = rows.filter((c) => c.recovery_email_sent).length;
  return {
    count: rows.length,
    value: sum(rows),
    currency: rows[0]?.currency || 'KES',
    sent,
    rate: rows.length === 0 ? 0 : Math.round((100 * sent) / rows.length),
  };
}

/** "5m ago", "3h ago", "1 day ago", "4 days ago", in whole units rounded down. */
export function ageText(value: string | undefined, now: number): string {
  const ms = Date.parse(value ?? '');
  if (Number.isNaN(ms)) return '';
  const minutes = Math.max(0, Math.floor((now - ms) / 60_000));
  if (minutes < 60) return `${minutes}m ago`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}h ago`;
  const days = Math.floor(hours / 24);
  return days === 1 ? '1 day ago' : `${days} days ago`;
}

export function recoveryMessage(name: string): string {
  return `Hi ${name}, we noticed you left some items in your cart. Would you like to complete your purchase? We're happy to help!`;
}
