import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import {
  channelOf,
  customerName,
  detailCustomerName,
  etimsBadge,
  fulfillmentBadge,
  isCancelled,
  itemsSummary,
  paymentBadge,
  tabChannel,
} from './labels';

const order = (fields: Partial<Order>): Order => ({ _id: 'a'.repeat(24), ...fields });

describe('payment, fulfilment and eTIMS badges', () => {
  it.each([
    [{ payment: { status: 'paid' } }, 'Paid', 'Paid', 'success'],
    [{ payment: { status: 'failed' } }, 'Failed', 'Failed', 'critical'],
    [{ payment: { status: 'refunded' } }, 'Refunded', 'Refunded', 'neutral'],
    [{ payment: { status: 'pending' } }, 'Pending', 'Payment pending', 'warning'],
    [{}, 'Pending', 'Payment pending', 'warning'],
  ] as const)('payment %j', (fields, tab, detail, tone) => {
    expect(paymentBadge(order(fields), 'tab')).toEqual({ label: tab, tone });
    expect(paymentBadge(order(fields), 'detail').label).toBe(detail);
  });

  it.each([
    ['fulfilled', 'Fulfilled', 'Fulfilled'],
    ['partial', 'Partial', 'Partially fulfilled'],
    ['unfulfilled', 'Unfulfilled', 'Unfulfilled'],
    [undefined, 'Unfulfilled', 'Unfulfilled'],
  ])('fulfilment %s', (status, tab, detail) => {
    expect(fulfillmentBadge(order({ fulfillment_status: status }), 'tab').label).toBe(tab);
    expect(fulfillmentBadge(order({ fulfillment_status: status }), 'detail').label).toBe(detail);
  });

  it.each([
    ['synced', 'eTIMS synced', 'eTIMS Synced'],
    ['pending', 'eTIMS pending', 'eTIMS Pending'],
    ['failed', 'eTIMS failed', 'eTIMS Failed'],
    ['failed_permanent', 'eTIMS failed', 'eTIMS Failed'],
    ['skipped', 'eTIMS skipped', 'eTIMS Skipped'],
  ])('eTIMS %s', (status, tab, detail) => {
    expect(etimsBadge(order({ etims_sync_status: status }), 'tab')?.label).toBe(tab);
    expect(etimsBadge(order({ etims_sync_status: status }), 'detail')?.label).toBe(detail);
  });

  it('shows no eTIMS badge for a missing or unknown status', () => {
    expect(etimsBadge(order({}), 'tab')).toBeNull();
    expect(etimsBadge(order({ etims_sync_status: 'queued_somewhere' }), 'detail')).toBeNull();
  });
});

describe('the channel rule', () => {
  it.each([
    [{ channel: 'Instagram', platform: 'pos' }, 'Instagram'],
    [{ platform: 'pos' }, 'Point of Sale'],
    [{ platform: 'pos-offline', source: 'app' }, 'Point of Sale'],
    [{ source: 'seller_app' }, 'Manual'],
    [{ source: 'app' }, 'Online Store'],
    [{}, 'Online Store'],
  ])('%j is %s', (fields, label) => {
    expect(channelOf(order(fields))).toBe(label);
  });

  it('the tab names the branch beside the channel', () => {
    expect(tabChannel(order({ platform: 'pos', location_name: 'Westlands' }))).toBe(
      'Point of Sale · Westlands',
    );
    expect(tabChannel(order({ platform: 'pos' }))).toBe('Point of Sale');
  });
});

describe('customer names and item summaries', () => {
  it('takes the customer, then the shipping name, then the screen fallback', () => {
    expect(customerName(order({ customer: { first_name: 'Achieng', last_name: 'Atieno' } }), '—')).toBe(
      'Achieng Atieno',
    );
    expect(customerName(order({ shipping_address: { full_name: '  Walk-in customer ' } }), '—')).toBe(
      'Walk-in customer',
    );
    expect(customerName(order({}), 'No customer')).toBe('No customer');
  });

  it('the detail also tries both addresses before "Guest"', () => {
    expect(detailCustomerName(order({ billing_address: { first_name: 'Juma', last_name: 'Ali' } }))).toBe(
      'Juma Ali',
    );
    expect(detailCustomerName(order({ billing_address: { full_name: 'Juma Traders' } }))).toBe(
      'Juma Traders',
    );
    expect(detailCustomerName(order({}))).toBe('Guest');
  });

  it.each([
    [{ items: [{ title: 'Sugar 1kg' }], item_count: 3 }, 'tab', 'Sugar 1kg +2'],
    [{ items: [{ title: 'Sugar 1kg' }, { title: 'Salt' }] }, 'tab', 'Sugar 1kg +1'],
    [{ items: [{ title: 'Sugar 1kg' }], item_count: 1 }, 'tab', 'Sugar 1kg'],
    [{ items: [{}], item_count: 1 }, 'tab', '1 item'],
    [{ item_count: 4 }, 'tab', '4 items'],
    [{ item_count: 4 }, 'list', '4 item(s)'],
  ] as const)('%j (%s) reads %s', (fields, style, text) => {
    expect(itemsSummary(order(fields as Partial<Order>), style)).toBe(text);
  });

  it('counts both spellings of a cancelled status and the flag', () => {
    expect(
      [{ cancelled: true }, { status: 'cancelled' }, { status: 'canceled' }, { status: 'pending' }].map((f) =>
        isCancelled(order(f)),
      ),
    ).toEqual([true, true, true, false]);
  });
});
