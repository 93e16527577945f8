// Read functions for the list screens when the service cannot be reached: the local tables,
// filtered like the service's first page and sorted newest first.
import type { Customer, Order, Product } from '../records';
import { readTable } from './tables';

function timeOf(row: { created_at?: string; updated_at?: string }): number {
  const ms = Date.parse(row.created_at ?? row.updated_at ?? '');
  return Number.isNaN(ms) ? 0 : ms;
}

function newestFirst<R extends { created_at?: string; updated_at?: string }>(rows: R[]): R[] {
  return rows
    .map((row) => ({ row, at: timeOf(row) }))
    .sort((a, b) => b.at - a.at)
    .map((entry) => entry.row);
}

const CLOSED_STATUSES = new Set(['cancelled', 'canceled', 'archived']);

export function cachedOrders(filter?: string): Order[] {
  const rows = readTable('orders');
  const keep = (order: Order): boolean => {
    switch (filter) {
      case 'unfulfilled':
        return (order.fulfillment_status ?? 'unfulfilled') !== 'fulfilled';
      case 'unpaid':
        return order.payment?.status !== undefined && order.payment.status !== 'paid';
      case 'open':
        return !CLOSED_STATUSES.has(order.status ?? '');
      default:
        return true;
    }
  };
  return newestFirst(rows.filter(keep));
}

export function cachedProducts(status?: string): Product[] {
  const rows = readTable('products');
  const all = !status || status === 'all';
  return newestFirst(all ? rows : rows.filter((product) => product.status === status));
}

export function cachedCustomers(query?: string): Customer[] {
  const rows = readTable('customers');
  const needle = (query ?? '').trim().toLowerCase();
  if (!needle) return newestFirst(rows);
  const haystack = (c: Customer): string =>
    [c.first_name, c.last_name, c.name, c.email, c.phone]
      .filter((part): part is string => typeof part === 'string' && part !== '')
      .join(' ')
      .toLowerCase();
  return newestFirst(rows.filter((customer) => haystack(customer).includes(needle)));
}
