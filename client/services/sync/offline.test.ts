import { describe, expect, it, onTestFinished, vi } from 'vitest';
import { createMemoryBackend } from './keyValue';
import { receiptNumber } from './outbox';
import { buildOfflineOrder, canSellOffline, isNetworkError, round2, type OfflineOrderInput } from './offline';
import {
  failingBackend,
  freshSync,
  id24,
  installSharedLocks,
  storedOutbox,
  storedRows,
} from './__fixtures__/fresh';

const ids = { mutationId: 'lq2x9k3ab-0123456789abcdef', orderId: id24(1), lineId: () => id24(2) };
const now = new Date('2024-05-01T10:00:00.000Z');
const item = { title: 'Soap', price: 100, quantity: 1 };

describe('local sale record', () => {
  it.each<[string, Partial<OfflineOrderInput>, Record<string, number>]>([
    [
      '19.99 × 3 is 59.97',
      { items: [{ ...item, price: 19.99, quantity: 3 }] },
      { subtotal: 59.97, total: 59.97, item_count: 3 },
    ],
    ['an order discount comes off', { discountAmount: 10 }, { subtotal: 100, discount: 10, total: 90 }],
    [
      'a line discount is recorded only',
      { items: [{ ...item, discount: 5 }], discountAmount: 10 },
      { total: 90 },
    ],
    [
      'shipping and fee are added',
      { shippingAmount: 50.004, serviceFeeAmount: 1.5, serviceFeeRate: 0.015 },
      { shipping_cost: 50, service_fee: 1.5, service_fee_rate: 0.015, total: 151.5 },
    ],
    ['a fee rate without a fee is 0', { serviceFeeRate: 0.015 }, { service_fee: 0, service_fee_rate: 0 }],
  ])('%s', (_case, input, expected) => {
    const order = buildOfflineOrder({ sellerId: 's1', items: [item], ...input }, ids, now);
    expect(order).toMatchObject(expected);
  });

  it('is a paid, fulfilled till sale with the device ids and a walk-in default', () => {
    const order = buildOfflineOrder(
      { sellerId: 's1', items: [{ ...item, product_id: 'p1' }], currency: '' },
      ids,
      now,
    );
    expect(order).toMatchObject({
      _id: id24(1),
      order_number: 'OFF-LQ2X9K',
      client_uuid: ids.mutationId,
      currency: 'KES',
      status: 'delivered',
      fulfillment_status: 'fulfilled',
      discount_type: 'amount',
      tax: 0,
      tip: 0,
      shipping_address: { full_name: 'Walk-in customer', email: '', phone: '', country: 'Kenya' },
      payment: { status: 'paid', method: 'cash', paid_at: now.toISOString() },
      etims_sync_status: 'pending',
      time_of_supply: now.toISOString(),
      source: 'app',
      platform: 'pos-offline',
      created_at: now.toISOString(),
      updated_at: now.toISOString(),
      notes: '',
    });
    expect(order.items?.[0]).toEqual({
      _id: id24(2),
      title: 'Soap',
      variant_name: '',
      image: '',
      price: 100,
      quantity: 1,
      subtotal: 100,
      discount: 0,
      tax: 0,
      status: 'delivered',
      seller_id: 's1',
      product_id: 'p1',
    });
    expect(order).not.toHaveProperty('location_id');
  });

  it('refuses an order without items', () => {
    expect(() => buildOfflineOrder({ sellerId: 's1', items: [] }, ids, now)).toThrow(
      'offline order needs at least one item',
    );
  });

  it('rounds halves up', () => {
    expect([round2(0.125), round2(-0.125), round2(2.675 + 0.0001)]).toEqual([0.13, -0.12, 2.68]);
  });
});

describe('createOfflineOrder', () => {
  it('queues the sale under its client uuid and shows it in the local orders at once', async () => {
    const sync = await freshSync();
    const sale = await sync.createOfflineOrder({ sellerId: 's1', items: [item], locationId: 'l1' });
    expect(sale.clientUuid).toMatch(/^[0-9a-z]{9}-[0-9a-z]{16}$/);
    expect(sale.orderNumber).toMatch(/^OFF-[0-9A-Z]{6}$/);
    expect(sale.orderId).toMatch(/^[0-9a-f]{24}$/);
    expect(sale.receiptUrl).toMatch(new RegExp(`/r/${sale.clientUuid}$`));
    expect(sale.total).toBe(100);
    expect(sync.outboxSnapshot()).toMatchObject([{ id: sale.clientUuid, table: 'orders', op: 'upsert' }]);
    expect(sync.readTable('orders')).toMatchObject([
      { _id: sale.orderId, location_id: 'l1', location_name: '' },
    ]);
  });

  it('hands out distinct receipt numbers to sales made within one second', async () => {
    const numbers = new Set(Array.from({ length: 10_000 }, (_, seq) => receiptNumber('K7', seq)));
    expect(numbers.size).toBe(10_000);
    vi.useFakeTimers({ now: Date.UTC(2025, 0, 1), toFake: ['Date'] });
    try {
      const sync = await freshSync();
      await sync.setDeviceCode('k7');
      const made = new Set<string>();
      for (let i = 0; i < 1_000; i += 1) {
        made.add((await sync.createOfflineOrder({ sellerId: 's1', items: [item] })).orderNumber);
      }
      expect(made.size).toBe(1_000);
      expect([...made].every((n) => /^OFF-K7[0-9A-Z]{4}$/.test(n) && numbers.has(n))).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });

  it('keeps the device code and sequence across a reload, and starts afresh with a new code', async () => {
    const backend = createMemoryBackend();
    const first = await freshSync(backend);
    const before = (await first.createOfflineOrder({ sellerId: 's1', items: [item] })).orderNumber;
    expect(before).toMatch(/^OFF-[0-9A-Z]{2}0000$/);
    await first.setDeviceCode('0b');
    expect((await first.createOfflineOrder({ sellerId: 's1', items: [item] })).orderNumber).toBe(
      'OFF-0B0000',
    );
    await first.clearOutbox();
    const reloaded = await freshSync(backend);
    await reloaded.setDeviceCode('0B');
    expect((await reloaded.createOfflineOrder({ sellerId: 's1', items: [item] })).orderNumber).toBe(
      'OFF-0B0001',
    );
    await reloaded.setDeviceCode('zz');
    await reloaded.setDeviceCode('not a code');
    expect((await reloaded.createOfflineOrder({ sellerId: 's1', items: [item] })).orderNumber).toBe(
      'OFF-ZZ0000',
    );
  });

  it('never gives two tabs the same receipt number', async () => {
    onTestFinished(installSharedLocks());
    const backend = createMemoryBackend();
    const tabA = await freshSync(backend);
    const tabB = await freshSync(backend);
    await tabA.setDeviceCode('a1');
    const sales = await Promise.all(
      Array.from({ length: 20 }, (_, i) =>
        (i % 2 ? tabA : tabB).createOfflineOrder({ sellerId: 's1', items: [item] }),
      ),
    );
    expect(new Set(sales.map((s) => s.orderNumber)).size).toBe(20);
  });

  it('stores the sale and its outbox entry in one transaction', async () => {
    const { backend, state, data } = failingBackend();
    const sync = await freshSync(backend);
    await sync.hydrateOutbox();
    state.failWrites = true;
    await expect(sync.createOfflineOrder({ sellerId: 's1', items: [item] })).rejects.toBeInstanceOf(
      sync.OutboxStorageError,
    );
    expect(storedRows(data, 'orders').size).toBe(0);
    expect(storedOutbox(data)).toEqual([]);
    state.failWrites = false;
    const sale = await sync.createOfflineOrder({ sellerId: 's1', items: [item] });
    // The page dies before any later write: a fresh start still finds the sale whole, in both places.
    const copy = createMemoryBackend(Object.fromEntries(data));
    const restarted = await freshSync(copy);
    await restarted.hydrateOutbox();
    expect(restarted.outboxSnapshot().map((e) => e.id)).toEqual([sale.clientUuid]);
    expect(storedRows(copy.data, 'orders').get(sale.orderId)).toMatchObject({
      order_number: sale.orderNumber,
    });
  });
});

describe('offline edits', () => {
  it('sends two product edits as one mutation carrying both fields, dropping fields not saved offline', async () => {
    const sync = await freshSync();
    const P = id24(3);
    sync.getTableStore('products').applyRows([{ _id: P, title: 'Soap', price: 50, stock: 1 }]);
    expect(await sync.saveProductEditOffline(P, { price: 55, images: [{ url: 'x' }] })).toEqual(['price']);
    expect(await sync.saveProductEditOffline(P, { stock: 9, sku: undefined })).toEqual(['stock']);
    const [entry, ...rest] = sync.outboxSnapshot();
    expect(rest).toEqual([]);
    expect(entry?.row).toMatchObject({ _id: P, price: 55, stock: 9 });
    expect(entry?.row).not.toHaveProperty('images');
    expect(sync.readTable('products')[0]).toMatchObject({ title: 'Soap', price: 55, stock: 9 });
  });

  it('stores a new customer with the e-mail trimmed and lower-cased, and requires one', async () => {
    const sync = await freshSync();
    const { customerId } = await sync.createCustomerOffline({
      email: '  Amina@Example.COM ',
      first_name: 'Amina',
      role: 'x',
    });
    expect(customerId).toMatch(/^[0-9a-f]{24}$/);
    expect(sync.readTable('customers')[0]).toMatchObject({ _id: customerId, email: 'amina@example.com' });
    expect(sync.readTable('customers')[0]).not.toHaveProperty('role');
    await expect(sync.createCustomerOffline({ email: '   ' })).rejects.toThrow('customer email is required');
  });

  it('removes a product deleted offline from the local table at once', async () => {
    const sync = await freshSync();
    sync.getTableStore('products').applyRows([{ _id: id24(4) }]);
    await sync.deleteProductOffline(id24(4));
    expect(sync.readTable('products')).toEqual([]);
    expect(sync.outboxSnapshot()[0]).toMatchObject({ op: 'delete', row: { _id: id24(4) } });
  });
});

describe('rules', () => {
  it.each([
    [undefined, true],
    ['   ', true],
    ['P051234567Q', false],
  ])('canSellOffline with PIN %j is %s', (pin, expected) => {
    expect(canSellOffline({ buyerKraPin: pin })).toBe(expected);
  });

  it.each([
    [new TypeError('Failed to fetch'), true],
    [Object.assign(new Error('Offline mode is on'), { response: undefined }), true],
    [Object.assign(new Error('Request failed'), { response: { status: 500 } }), false],
    [null, false],
  ])('isNetworkError(%o) is %s', (error, expected) => {
    expect(isNetworkError(error)).toBe(expected);
  });
});
