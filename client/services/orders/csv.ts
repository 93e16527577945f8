// CSV exports of the order lists: every cell quoted, inner quotes doubled, commas between cells and a
// line feed between rows.
import type { Order } from '../records/order';
import { channelOf, customerName } from './labels';
import type { ColumnKey, ColumnSetting } from './list';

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

export type ExportColumnKey =
  | 'order'
  | 'date'
  | 'customer'
  | 'channel'
  | 'location'
  | 'total'
  | 'payment_status'
  | 'fulfillment_status'
  | 'items'
  | 'status'
  | 'delivery_status'
  | 'delivery_method'
  | 'tags'
  | 'etims_status';

/** A column of the orders file: its header, and whether it goes into the file. */
export interface ExportColumn {
  key: ExportColumnKey;
  label: string;
  visible: boolean;
}

function isoTime(value: string | undefined): string {
  if (!value) return '';
  const ms = Date.parse(value);
  return Number.isNaN(ms) ? value : new Date(ms).toISOString();
}

const fixed2 = (n: number | undefined) => (typeof n === 'number' && Number.isFinite(n) ? n : 0).toFixed(2);

const EXPORT_CELLS: Readonly<Record<ExportColumnKey, (o: Order) => unknown>> = {
  order: (o) => o.order_number ?? '',
  date: (o) => isoTime(o.created_at),
  customer: (o) => customerName(o, ''),
  channel: channelOf,
  location: (o) => o.location_name ?? '',
  total: (o) => fixed2(o.total),
  payment_status: (o) => o.payment?.status || 'pending',
  fulfillment_status: (o) => o.fulfillment_status || 'unfulfilled',
  items: (o) => o.item_count ?? '',
  status: (o) => o.status ?? '',
  delivery_status: (o) => o.delivery_status ?? '',
  delivery_method: (o) => o.delivery_method || 'Shipping',
  tags: (o) => (o.tags ?? []).join(', '),
  etims_status: (o) => o.etims_sync_status ?? '',
};

/**
 * The standard file's columns, in its order, then the ones that can be added. Exporting without a
 * choice writes exactly the standard file.
 */
export const DEFAULT_EXPORT_COLUMNS: readonly ExportColumn[] = [
  { key: 'order', label: 'Order', visible: true },
  { key: 'date', label: 'Date', visible: true },
  { key: 'customer', label: 'Customer', visible: true },
  { key: 'total', label: 'Total', visible: true },
  { key: 'payment_status', label: 'Payment', visible: true },
  { key: 'fulfillment_status', label: 'Fulfillment', visible: true },
  { key: 'items', label: 'Items', visible: true },
  { key: 'status', label: 'Status', visible: true },
  { key: 'channel', label: 'Channel', visible: false },
  { key: 'location', label: 'Location', visible: false },
  { key: 'delivery_status', label: 'Delivery status', visible: false },
  { key: 'delivery_method', label: 'Delivery method', visible: false },
  { key: 'tags', label: 'Tags', visible: false },
  { key: 'etims_status', label: 'eTIMS status', visible: false },
];

/** The file's columns, or none when every column was unticked. */
export const chosenExportColumns = (columns: readonly ExportColumn[]) => columns.filter((c) => c.visible);

export function ordersCsv(
  orders: readonly Order[],
  columns: readonly ExportColumn[] = DEFAULT_EXPORT_COLUMNS,
): string {
  const chosen = chosenExportColumns(columns);
  return toCsv([chosen.map((c) => c.label), ...orders.map((o) => chosen.map((c) => EXPORT_CELLS[c.key](o)))]);
}

// The table's columns that the file can carry; the branch travels with the channel, as the table
// shows it beside the channel. Destination, return, PO and label status hold nothing to export.
const FROM_TABLE: Readonly<Record<ColumnKey, readonly ExportColumnKey[]>> = {
  order: ['order'],
  date: ['date'],
  customer: ['customer'],
  channel: ['channel', 'location'],
  total: ['total'],
  payment_status: ['payment_status'],
  fulfillment_status: ['fulfillment_status'],
  items: ['items'],
  delivery_status: ['delivery_status'],
  delivery_method: ['delivery_method'],
  tags: ['tags'],
  destination: [],
  return_status: [],
  po_number: [],
  label_status: [],
  etims_status: ['etims_status'],
};

/**
 * The export columns ordered and ticked as the table shows its columns; the columns the table has
 * no counterpart for keep their order after them, unticked.
 */
export function exportColumnsLikeTable(
  table: readonly ColumnSetting[],
  current: readonly ExportColumn[],
): ExportColumn[] {
  const byKey = new Map(current.map((c) => [c.key, c]));
  const placed: ExportColumn[] = [];
  for (const column of table) {
    for (const key of FROM_TABLE[column.key]) {
      const own = byKey.get(key);
      if (!own) continue;
      placed.push({ ...own, visible: column.visible });
      byKey.delete(key);
    }
  }
  return [...placed, ...[...byKey.values()].map((c) => ({ ...c, visible: false }))];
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
