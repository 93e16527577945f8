// The orders tab's client-side rules: sorting, figures, columns and cell texts.
import type { Order } from '../records/order';
import { tabDate } from './format';
import { customerName, NONE, unitCount } from './labels';

export type SortField = 'date' | 'total' | 'order' | 'customer';
export interface SortState {
  field: SortField;
  direction: 'asc' | 'desc';
}
export const DEFAULT_SORT: SortState = { field: 'date', direction: 'desc' };

export const SORT_LABELS: Readonly<Record<SortField, string>> = {
  date: 'Date',
  order: 'Order',
  total: 'Total',
  customer: 'Customer',
};

const SORT_CYCLE: readonly SortField[] = ['date', 'order', 'total', 'customer'];

export function nextSortField(field: SortField): SortField {
  return SORT_CYCLE[(SORT_CYCLE.indexOf(field) + 1) % SORT_CYCLE.length] ?? 'date';
}

/** A header tap: a new field sorts descending, the same field flips. */
export function toggleSort(sort: SortState, field: SortField): SortState {
  if (sort.field !== field) return { field, direction: 'desc' };
  return { field, direction: sort.direction === 'asc' ? 'desc' : 'asc' };
}

const timeOf = (o: Order) => {
  const ms = Date.parse(o.created_at ?? '');
  return Number.isNaN(ms) ? 0 : ms;
};
const collator = new Intl.Collator(undefined, { sensitivity: 'base' });
const textOrder = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

function compare(field: SortField, a: Order, b: Order): number {
  switch (field) {
    case 'date':
      return timeOf(a) - timeOf(b);
    case 'total':
      return (a.total ?? 0) - (b.total ?? 0);
    case 'order':
      return textOrder(String(a.order_number ?? ''), String(b.order_number ?? ''));
    case 'customer':
      return collator.compare(customerName(a, ''), customerName(b, ''));
  }
}

export function sortOrders(rows: readonly Order[], sort: SortState): Order[] {
  const sign = sort.direction === 'asc' ? 1 : -1;
  return rows
    .map((row, index) => ({ row, index }))
    .sort((x, y) => sign * compare(sort.field, x.row, y.row) || x.index - y.index)
    .map((e) => e.row);
}

export interface OrderMetrics {
  orders: number;
  itemsOrdered: number;
  returns: number;
  fulfilled: number;
  delivered: number;
  fulfillmentTime: string;
}

export function orderMetrics(rows: readonly Order[], total: number): OrderMetrics {
  let itemsOrdered = 0;
  let returns = 0;
  let fulfilled = 0;
  let delivered = 0;
  for (const o of rows) {
    itemsOrdered += unitCount(o);
    if (o.status === 'returned') returns += 1;
    if (o.fulfillment_status === 'fulfilled' || o.status === 'delivered') fulfilled += 1;
    if (o.status === 'delivered') delivered += 1;
  }
  return { orders: total, itemsOrdered, returns, fulfilled, delivered, fulfillmentTime: NONE };
}

export type ColumnKey =
  | 'order'
  | 'date'
  | 'customer'
  | 'channel'
  | 'total'
  | 'payment_status'
  | 'fulfillment_status'
  | 'items'
  | 'delivery_status'
  | 'delivery_method'
  | 'tags'
  | 'destination'
  | 'return_status'
  | 'po_number'
  | 'label_status'
  | 'etims_status';

export interface ColumnSetting {
  key: ColumnKey;
  label: string;
  visible: boolean;
  sort?: SortField;
}

export const DEFAULT_COLUMNS: readonly ColumnSetting[] = [
  { key: 'order', label: 'Order', visible: true, sort: 'order' },
  { key: 'date', label: 'Date', visible: true, sort: 'date' },
  { key: 'customer', label: 'Customer', visible: true, sort: 'customer' },
  { key: 'channel', label: 'Channel', visible: true },
  { key: 'total', label: 'Total', visible: true, sort: 'total' },
  { key: 'payment_status', label: 'Payment status', visible: true },
  { key: 'fulfillment_status', label: 'Fulfillment status', visible: true },
  { key: 'items', label: 'Items', visible: true },
  { key: 'delivery_status', label: 'Delivery status', visible: true },
  { key: 'delivery_method', label: 'Delivery method', visible: true },
  { key: 'tags', label: 'Tags', visible: true },
  { key: 'destination', label: 'Destination', visible: false },
  { key: 'return_status', label: 'Return status', visible: false },
  { key: 'po_number', label: 'PO number', visible: false },
  { key: 'label_status', label: 'Label status', visible: false },
  { key: 'etims_status', label: 'eTIMS status', visible: true },
];

/** "wholesale +2": the first tag and how many more. */
export function tagsText(tags: readonly string[] | undefined): string {
  if (!tags || tags.length === 0) return NONE;
  return tags.length > 1 ? `${tags[0]} +${tags.length - 1}` : (tags[0] ?? NONE);
}

/** The plain-text cells; the badge, money and link cells are drawn by the table itself. */
export function textCell(key: ColumnKey, o: Order): string {
  switch (key) {
    case 'order':
      return String(o.order_number ?? o._id);
    case 'date':
      return tabDate(o.created_at);
    case 'customer':
      return customerName(o, NONE);
    case 'delivery_status':
      return o.delivery_status || NONE;
    case 'delivery_method':
      return o.delivery_method || 'Shipping';
    case 'tags':
      return tagsText(o.tags);
    default:
      return NONE;
  }
}

/** What an export takes: the chosen rows in the shown order, else every shown row. */
export function exportSelection<T extends { _id: string }>(
  shown: readonly T[],
  selected: ReadonlySet<string>,
): T[] {
  const picked = shown.filter((r) => selected.has(r._id));
  return picked.length > 0 ? picked : [...shown];
}
