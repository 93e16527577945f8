import { describe, expect, it } from 'vitest';
import { EMPTY_FORM, formLine, type OrderForm } from './form';
import { createdOrder, offlineOrderInput, orderPayload, provisionalReceipt } from './payload';

const filled: OrderForm = {
  ...EMPTY_FORM,
  lines: [
    {
      ...formLine({
        product_id: 'p1',
        variant_id: 'v1',
        title: 'Shirt',
        variant_name: 'M',
        image: 'i.jpg',
        price: 500,
        quantity: 2,
      }),
      discText: '100',
      discOpen: true,
    },
    formLine({ product_id: 'custom_1', title: 'Engraving', price: 33.333, quantity: 3 }),
  ],
  discountMode: 'percent',
  discountText: '20',
  shipping: 'custom',
  shippingText: '150',
  customer: { name: 'Wanjiru Kamau', email: 'w@duka.ke', phone: '0712 345678' },
  customerSet: true,
  address: { line: 'Moi Avenue 12', city: 'Nairobi', country: '' },
  b2b: true,
  kraPin: ' p051234567x ',
  location: { id: 'loc1', name: 'Westlands' },
  notes: 'Call first',
  tags: ['vip'],
};

describe('orderPayload', () => {
  it('carries lines, customer, address, PIN, discount and shipping as the service takes them', () => {
    const body = orderPayload(filled, 'paid');
    expect(body.items).toEqual([
      {
        product_id: 'p1',
        variant_id: 'v1',
        title: 'Shirt',
        variant_name: 'M',
        image: 'i.jpg',
        price: 500,
        quantity: 2,
        discount: 100,
        taxable: false,
        physical: true,
      },
      {
        product_id: 'custom_1',
        title: 'Engraving',
        variant_name: '',
        image: '',
        price: 33.333,
        quantity: 3,
        discount: 0,
        taxable: false,
        physical: true,
      },
    ]);
    expect(body).toMatchObject({
      customer: { name: 'Wanjiru Kamau', email: 'w@duka.ke', phone: '0712 345678' },
      shipping_address: { address: 'Moi Avenue 12', city: 'Nairobi', country: 'Kenya' },
      tax_id: 'P051234567X',
      currency: 'KES',
      // (1000 + 100 − 100) × 20 % = 200 off the rest, 300 in all, rounded to cents.
      discount: { type: 'percent', value: 20, amount: 300 },
      shipping: { amount: 150 },
      location_id: 'loc1',
      notes: 'Call first',
      tags: ['vip'],
    });
  });

  it.each([
    ['paid', { payment_due_later: false }, 'status'],
    ['invoice', { payment_due_later: true }, 'status'],
    ['draft', { status: 'draft' }, 'payment_due_later'],
  ] as const)('%s sets its own field and not the other', (kind, has, lacks) => {
    const body = orderPayload(filled, kind);
    expect(body).toMatchObject(has);
    expect(body).not.toHaveProperty(lacks);
  });

  it('leaves out the branch and the variant when there are none, and sends an empty PIN', () => {
    const body = orderPayload(
      {
        ...filled,
        location: null,
        kraPin: '',
        lines: [formLine({ product_id: 'p', title: 'T', price: 1, quantity: 1 })],
      },
      'paid',
    );
    expect(body).not.toHaveProperty('location_id');
    expect(body.items[0]).not.toHaveProperty('variant_id');
    expect(body.tax_id).toBe('');
  });
});

describe('createdOrder', () => {
  it.each([
    [
      { order: { _id: 'a', order_number: 'TND-1001' }, _id: 'b' },
      { id: 'a', number: 'TND-1001' },
    ],
    [
      { _id: 'b', order_number: 1002 },
      { id: 'b', number: '1002' },
    ],
    [null, { id: '', number: '' }],
  ])('%o', (reply, want) => expect(createdOrder(reply)).toEqual(want));
});

describe('the sale recorded on the device', () => {
  it('has the rounded discounts, shipping, branch and the key of an unanswered request', () => {
    const input = offlineOrderInput(filled, 'seller1', 'key-1');
    expect(input).toMatchObject({
      sellerId: 'seller1',
      customer: filled.customer,
      discountAmount: 300,
      shippingAmount: 150,
      notes: 'Call first',
      locationId: 'loc1',
      locationName: 'Westlands',
      clientUuid: 'key-1',
    });
    expect(input.items[0]).toMatchObject({ product_id: 'p1', variant_id: 'v1', discount: 100 });
    expect(input).not.toHaveProperty('paymentMethod');
    expect(offlineOrderInput(filled, 's')).not.toHaveProperty('clientUuid');
  });

  it('prints a provisional receipt from the local sale', () => {
    const sale = { clientUuid: 'u', orderId: 'o', orderNumber: 'OFF-AB12', receiptUrl: '', total: 1950 };
    const r = provisionalReceipt(filled, sale, '2026-12-21T08:00:00.000Z');
    expect(r).toMatchObject({
      _id: 'o',
      order_number: 'OFF-AB12',
      status: 'delivered',
      total: 1950,
      subtotal: 1100,
      discount: 300,
      shipping_cost: 150,
      tax: 0,
      payment: { status: 'paid', method: 'cash' },
      etims_sync_status: 'pending',
      customer: { first_name: 'Wanjiru Kamau' },
      client_uuid: 'u',
    });
    expect(r.items?.[0]).toEqual({ title: 'Shirt', variant_title: 'M', quantity: 2, price: 500 });
  });
});
