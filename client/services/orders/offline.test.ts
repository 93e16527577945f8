import { describe, expect, it } from 'vitest';
import type { Order } from '../records';
import { offlineOrders } from './offline';

const o = (id: string, extra: Partial<Order> = {}): Order => ({
  _id: id,
  created_at: `2024-03-0${id.length}T10:00:00.000Z`,
  ...extra,
});

const rows: Order[] = [
  o('sale', { status: 'delivered', fulfillment_status: 'fulfilled', payment: { status: 'paid' } }),
  o('draft', { status: 'draft' }),
  o('archivd', { status: 'delivered', archived: true }),
  o('pending', { status: 'pending', payment: { status: 'pending' } }),
  o('cancelld', { status: 'cancelled', payment: { status: 'failed' } }),
];

describe('offlineOrders', () => {
  it.each([
    ['all', ['cancelld', 'pending', 'sale']],
    ['unfulfilled', ['cancelld', 'pending']],
    ['unpaid', ['cancelld', 'pending']],
    ['open', ['pending', 'sale']],
    ['local_delivery', []],
  ] as const)('%s leaves drafts and archived orders to their own screens', (filter, ids) => {
    expect(offlineOrders(rows, filter).map((r) => r._id)).toEqual(ids);
  });
});
