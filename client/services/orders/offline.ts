// The orders list from this device's table when the service cannot answer: the same rows the
// service's first page would hold for a filter, newest first. Pure: no React, no storage.
import type { Order } from '../records';
import type { OrderFilter } from './query';

const isCancelled = (o: Order) => o.cancelled === true || o.status === 'cancelled' || o.status === 'canceled';
const isArchived = (o: Order) => o.archived === true || o.status === 'archived';

const FILTERS: Record<OrderFilter, (o: Order) => boolean> = {
  all: () => true,
  unfulfilled: (o) => (o.fulfillment_status || 'unfulfilled') !== 'fulfilled',
  unpaid: (o) => Boolean(o.payment?.status) && o.payment?.status !== 'paid',
  open: (o) => !isCancelled(o) && o.status !== 'archived',
  local_delivery: (o) => ['local_delivery', 'local-delivery', 'delivery'].includes(o.delivery_method ?? ''),
  return_requests: (o) =>
    o.status === 'returned' ||
    o.status === 'return_requested' ||
    ((o as { return_status?: unknown }).return_status ?? null) !== null,
};

const timeOf = (o: Order) => {
  const ms = Date.parse(o.created_at ?? o.updated_at ?? '');
  return Number.isNaN(ms) ? 0 : ms;
};

/** Drafts and archived orders keep to their own screens, as on the service. */
export function offlineOrders(rows: readonly Order[], filter: OrderFilter): Order[] {
  const keep = FILTERS[filter];
  return rows
    .filter((o) => !isArchived(o) && o.status !== 'draft' && keep(o))
    .sort((a, b) => timeOf(b) - timeOf(a));
}
