// CSV exports of the order lists: every cell quoted, inner quotes doubled, commas between cells and a
// line feed between rows.
import type { Order } from '../records/order';
import { customerName } from './labels';

const NUMBER = /^-?\d+(\.\d+)?$/;

/**
 * One quoted cell. Text that a spreadsheet would run as a formula (a buyer naming themselves
 * "=HYPERLINK(…)") gets a leading apostrophe, so opening the export never executes it.
 */
export function csvCell(value: unknown): string {
  let text = value === undefined || value === null ? '' : String(value);
  if (/^[=+@\t\r]/.test(text) || (text.startsWith('-') && !NUMBER.test(text))) text = `'${text}`;
  return `"${text.replace(/"/g, '""')}"`;
}

export function toCsv(rows: readonly (readonly unknown[])[]): string {
  return rows.map((row) => row.map(csvCell).join(',')).join('\n');
}

export const ORDER_CSV_HEADER = [
  'Order',
  'Date',
  'Customer',
  'Total',
  'Payment',
  'Fulfillment',
  'Items',
  'Status',
];

function isoTime(value: string | undefined): string {
  if (!value) return '';
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? value : new Date(ms).toISOString();
}

const fixed2 = (n: number | undefined) => (typeof n === 'number' && Number.isFinite(n) ? n : 0).toFixed(2);

export function ordersCsv(orders: readonly Order[]): string {
  return toCsv([
    ORDER_CSV_HEADER,
    ...orders.map((o) => [
      o.order_number ?? '',
      isoTime(o.created_at),
      customerName(o, ''),
      fixed2(o.total),
      o.payment?.status || 'pending',
      o.fulfillment_status || 'unfulfilled',
      o.item_count ?? '',
      o.status ?? '',
    ]),
  ]);
}

export const CHECKOUT_CSV_HEADER = [
  'Customer',
  'Email',
  'Items',
  'Total',
  'Currency',
  'Created',
  'Recovery Sent',
];

export function checkoutsCsv(checkouts: readonly Order[]): string {
  return toCsv([
    CHECKOUT_CSV_HEADER,
    ...checkouts.map((c) => [
      c.shipping_address?.full_name?.trim() || 'Unknown',
      c.shipping_address?.email || c.customer?.email || '',
      c.item_count ?? c.items?.length ?? 0,
      fixed2(c.total),
      c.currency || 'KES',
      isoTime(c.created_at),
      c.recovery_email_sent ? 'Yes' : 'No',
    ]),
  ]);
}

/** `orders-2025-01-31.csv`, dated by the shop's own calendar, not by UTC. */
export function csvFileName(prefix: string, now: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${prefix}-${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}.csv`;
}

/** Hands a CSV text to the browser as a download. */
export function downloadCsv(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
