// The till's sales tab over the local orders table: filters, search, order, day groups and the
// summary strip. Dates are the device's local calendar; `now` comes in so tests fix the day.
import { fmtMoney, round2 } from '../money';
import type { Order } from '../records';

export type SalesFilter = 'all' | 'today' | 'mpesa' | 'card' | 'cash' | 'unsynced';

export const SALES_FILTERS: readonly { value: SalesFilter; label: string }[] = [
  { value: 'all', label: 'All' },
  { value: 'today', label: 'Today' },
  { value: 'mpesa', label: 'M-Pesa' },
  { value: 'card', label: 'Card' },
  { value: 'cash', label: 'Cash' },
  { value: 'unsynced', label: 'Unsynced' },
];

export const SALES_PAGE = 100;

export const isOfflineSale = (o: Order): boolean => (o.order_number ?? '').startsWith('OFF-');

/** When the sale happened: `time_of_supply`, else `created_at`, else empty. */
export const saleTime = (o: Order): string => o.time_of_supply || o.created_at || '';

function localDayKey(d: Date): string {
  return `${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}`;
}

function dayKeyOf(iso: string): string | null {
  if (!iso) return null;
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? null : localDayKey(d);
}

export function isToday(o: Order, now: Date): boolean {
  return dayKeyOf(saleTime(o)) === localDayKey(now);
}

export function filterSales(rows: readonly Order[], filter: SalesFilter, search: string, now: Date): Order[] {
  const needle = search.trim().toLowerCase();
  const kept = rows.filter((o) => {
    switch (filter) {
      case 'today':
        if (!isToday(o, now)) return false;
        break;
      case 'mpesa':
      case 'card':
      case 'cash':
        if (o.payment?.method !== filter) return false;
        break;
      case 'unsynced':
        if (!isOfflineSale(o)) return false;
        break;
      case 'all':
        break;
    }
    if (!needle) return true;
    // A synced sale still answers to the "OFF-" number its paper receipt may carry.
    return [
      o.order_number,
      o.offline_number,
      o.offline_order_number,
      o.shipping_address?.full_name,
      o.payment?.mpesa_receipt,
    ].some((v) => typeof v === 'string' && v.toLowerCase().includes(needle));
  });
  return kept
    .map((o) => ({ o, t: saleTime(o) }))
    .sort((a, b) => (a.t < b.t ? 1 : a.t > b.t ? -1 : 0))
    .map((e) => e.o);
}

export interface SalesGroup {
  key: string;
  label: string;
  countLabel: string;
  sales: Order[];
}

export function dayLabel(d: Date, now: Date): string {
  const key = localDayKey(d);
  if (key === localDayKey(now)) return 'Today';
  const y = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (key === localDayKey(y)) return 'Yesterday';
  return d.toLocaleDateString('en-KE', {
    weekday: 'short',
    day: 'numeric',
    month: 'short',
    ...(d.getFullYear() === now.getFullYear() ? {} : { year: 'numeric' }),
  });
}

/** Consecutive day groups of already sorted sales; sales without any time belong to none. */
export function groupSalesByDay(sorted: readonly Order[], now: Date): SalesGroup[] {
  const groups: SalesGroup[] = [];
  for (const o of sorted) {
    const t = saleTime(o);
    const key = dayKeyOf(t);
    if (key === null) continue;
    let g = groups.at(-1);
    if (!g || g.key !== key) {
      g = { key, label: dayLabel(new Date(t), now), countLabel: '', sales: [] };
      groups.push(g);
    }
    g.sales.push(o);
  }
  for (const g of groups) g.countLabel = `${g.sales.length} ${g.sales.length === 1 ? 'sale' : 'sales'}`;
  return groups;
}

export interface SalesSummary {
  count: number;
  revenue: number;
  /** Revenue over count, or null without sales. */
  average: number | null;
}

/** Today's figures over the whole table, whatever the filter. */
export function salesSummary(rows: readonly Order[], now: Date): SalesSummary {
  let count = 0;
  let revenue = 0;
  for (const o of rows) {
    if (!isToday(o, now)) continue;
    count += 1;
    revenue += typeof o.total === 'number' && Number.isFinite(o.total) ? o.total : 0;
  }
  revenue = round2(revenue);
  return { count, revenue, average: count > 0 ? round2(revenue / count) : null };
}

export function summaryStrip(s: SalesSummary): { label: string; value: string }[] {
  return [
    { label: 'Sales today', value: String(s.count) },
    { label: 'Revenue', value: fmtMoney(s.revenue) },
    { label: 'Avg ticket', value: s.average === null ? '-' : fmtMoney(s.average) },
  ];
}

export const saleNumber = (o: Order): string => o.order_number || o._id.slice(-6).toUpperCase();

export function timeText(iso: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return '';
  return d.toLocaleTimeString('en-KE', { hour: '2-digit', minute: '2-digit' });
}

export function etimsBadge(o: Order): string | null {
  if (isOfflineSale(o)) return null;
  const s = o.etims_sync_status;
  if (s === 'synced') return 'eTIMS ✓';
  return s ? 'eTIMS pending' : null;
}

export function methodLabel(method: string | undefined): string {
  if (method === 'split') return 'Split';
  if (method === 'store_credit') return 'Store credit';
  return method === 'mpesa' ? 'M-Pesa' : method === 'card' ? 'Card' : 'Cash';
}

export function feeLabel(o: Order): string {
  const name =
    o.payment?.method === 'mpesa' ? 'M-Pesa fee' : o.payment?.method === 'card' ? 'Card fee' : 'Fee';
  const rate = o.service_fee_rate;
  return typeof rate === 'number' && rate > 0 ? `${name} (${(rate * 100).toFixed(1)}%)` : name;
}

/** "Today 14:05", "Yesterday 09:30", or "3 Mar 2025 14:05". */
export function detailTime(iso: string, now: Date): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return '';
  const label = dayLabel(d, now);
  const time = timeText(iso);
  if (label === 'Today' || label === 'Yesterday') return `${label} ${time}`;
  return `${d.toLocaleDateString('en-KE', { day: 'numeric', month: 'short', year: 'numeric' })} ${time}`;
}

export function emptySalesText(filter: SalesFilter, search: string): string {
  if (search.trim()) return 'No orders match your search';
  if (filter !== 'all') return `No orders in ${SALES_FILTERS.find((f) => f.value === filter)?.label ?? ''}`;
  return 'No sales yet';
}
