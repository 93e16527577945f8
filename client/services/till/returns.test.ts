import { describe, expect, it } from 'vitest';
import type { Order, Refund } from '../records';
import {
  RETURN_TEXT,
  buildRefund,
  checkReturn,
  findSale,
  methodProblem,
  refundState,
  returnableLines,
} from './returns';

const order: Order = {
  _id: 'o1',
  order_number: 'TND-1007',
  offline_number: 'OFF-AB12CD',
  client_uuid: 'k-1',
  payment: { status: 'paid', method: 'cash' },
  items: [
    { _id: 'l1', product_id: 'p1', title: 'Sugar 1kg', price: 255, quantity: 3 },
    { _id: 'l2', product_id: 'p2', title: 'Cooking Oil 1L', price: 320, quantity: 1 },
  ],
  subtotal: 1085,
  discount: 0,
  total: 1085,
};
const earlier = (key: string, quantity: number, amount: number): Refund => ({
  _id: `r-${key}-${quantity}`,
  order_id: 'o1',
  amount,
  items: [{ line_key: key, quantity, price: 0, amount }],
});

describe('checkReturn', () => {
  it.each<[string, Order, Refund[], Record<string, number>, { amount?: number; error?: string }]>([
    ['one line in full', order, [], { l2: 1 }, { amount: 320 }],
    ['part of a line', order, [], { l1: 2 }, { amount: 510 }],
    ['everything', order, [], { l1: 3, l2: 1 }, { amount: 1085 }],
    ['what is left after an earlier return', order, [earlier('l1', 2, 510)], { l1: 1 }, { amount: 255 }],
    ['more than was sold', order, [], { l1: 4 }, { error: 'Only 3 of Sugar 1kg can still be returned' }],
    [
      'more than is left after earlier returns',
      order,
      [earlier('l1', 2, 510)],
      { l1: 2 },
      { error: 'Only 1 of Sugar 1kg can still be returned' },
    ],
    [
      'a line already back in full',
      order,
      [earlier('l2', 1, 320)],
      { l2: 1 },
      { error: 'Cooking Oil 1L was already returned in full' },
    ],
    ['nothing chosen', order, [], { l1: 0 }, { error: RETURN_TEXT.nothing }],
    ['a negative quantity', order, [], { l1: -1 }, { error: 'Only 3 of Sugar 1kg can still be returned' }],
    [
      'an unpaid sale',
      { ...order, payment: { status: 'pending' } },
      [],
      { l1: 1 },
      { error: RETURN_TEXT.notPaid },
    ],
    // 10% off the sale: each line comes back at 90%.
    [
      'a discounted sale refunds its share',
      { ...order, discount: 108.5, total: 976.5 },
      [],
      { l2: 1 },
      { amount: 288 },
    ],
    [
      "another sale's refunds do not count",
      order,
      [{ ...earlier('l1', 3, 765), order_id: 'o2' }],
      { l1: 3 },
      { amount: 765 },
    ],
  ])('%s', (_name, o, refunds, asked, want) => {
    const r = checkReturn(o, refunds, asked);
    if (want.error) expect(r).toEqual({ ok: false, error: want.error });
    else expect(r).toMatchObject({ ok: true, amount: want.amount });
  });

  it('never refunds more than was paid, whatever the rounding of earlier refunds', () => {
    const odd: Order = {
      ...order,
      items: [{ _id: 'l1', title: 'Pen', price: 10, quantity: 3 }],
      subtotal: 30,
      discount: 10,
      total: 20,
    };
    const first = checkReturn(odd, [], { l1: 2 });
    expect(first).toMatchObject({ ok: true, amount: 13.33 });
    const last = checkReturn(odd, [earlier('l1', 2, 13.34)], { l1: 1 });
    expect(last).toMatchObject({ ok: true, amount: 6.66 });
  });

  it('tells sold, returned and left apart for each line', () => {
    expect(
      returnableLines(order, [earlier('l1', 1, 255)]).map((l) => [l.key, l.sold, l.returned, l.left]),
    ).toEqual([
      ['l1', 3, 1, 2],
      ['l2', 1, 0, 1],
    ]);
  });
});

describe('refunds', () => {
  it.each([
    ['cash offline', 'cash', false, '', null, null],
    ['store credit offline with a customer', 'store_credit', false, '', 'c1', null],
    ['store credit without a customer', 'store_credit', true, '', null, RETURN_TEXT.noCustomer],
    ['M-Pesa offline', 'mpesa', false, 'REF1', null, RETURN_TEXT.mpesaOffline],
    ['M-Pesa without its reference', 'mpesa', true, ' ', null, RETURN_TEXT.mpesaReference],
    ['M-Pesa online with a reference', 'mpesa', true, 'QRV123', null, null],
  ] as const)('%s', (_name, method, online, reference, customerId, want) => {
    expect(methodProblem(method, { online, reference, customerId })).toBe(want);
  });

  it('shows Refunded once every unit is back, Partially refunded before', () => {
    expect(refundState(order, [])).toBeNull();
    expect(refundState(order, [earlier('l1', 3, 765)])).toBe('partially_refunded');
    expect(refundState(order, [earlier('l1', 3, 765), earlier('l2', 1, 320)])).toBe('refunded');
    expect(refundState({ ...order, refund_status: 'partially_refunded' }, [])).toBe('partially_refunded');
  });

  it('keys a refund by its own client id and carries its shift', () => {
    const r = buildRefund({
      id: '64f1c2a9e8b7d6c5b4a39281',
      key: 'k9',
      order: { ...order, customer: { _id: 'c1' }, location_id: 'loc1' },
      lines: [{ line_key: 'l2', quantity: 1, price: 320, amount: 320 }],
      amount: 320,
      method: 'cash',
      reference: '',
      reason: ' damaged ',
      tillSessionId: 's1',
      locationId: null,
      now: new Date('2026-03-01T09:00:00Z'),
    });
    expect(r).toMatchObject({
      _id: '64f1c2a9e8b7d6c5b4a39281',
      client_uuid: 'k9',
      order_id: 'o1',
      customer_id: 'c1',
      location_id: 'loc1',
      till_session_id: 's1',
      reason: 'damaged',
    });
    expect(r).not.toHaveProperty('reference');
  });
});

describe('findSale', () => {
  it.each([
    ['the service number', 'tnd-1007', 'o1'],
    ['the OFF- number on an early paper receipt', 'OFF-AB12CD', 'o1'],
    ["the receipt's QR address", 'https://receipts.test/r/k-1', 'o1'],
    ['an unknown number', 'TND-9', null],
    ['nothing', '  ', null],
  ])('by %s', (_name, text, want) => {
    expect(findSale([order], text)?._id ?? null).toBe(want);
  });
});
