import { describe, expect, it } from 'vitest';
import type { Order, Refund, TillSession } from '../records';
import {
  closedShift,
  denominationTotal,
  differenceText,
  movementProblem,
  newShift,
  openShift,
  parseAmount,
  shiftFigures,
  shiftReport,
  withMovement,
} from './sessions';

const NOW = new Date('2026-03-01T05:00:00Z');
const shift = (over: Partial<TillSession> = {}): TillSession => ({
  ...newShift({
    id: 's1',
    deviceId: 'dev',
    location: { id: 'loc1', name: 'Main' },
    openedBy: 'Amina',
    openingFloat: 2000,
    now: NOW,
  }),
  ...over,
});
const sale = (id: string, over: Partial<Order>): Order => ({
  _id: id,
  till_session_id: 's1',
  payment: { status: 'paid', method: 'cash' },
  total: 0,
  ...over,
});
const refund = (over: Partial<Refund>): Refund => ({
  _id: 'r',
  till_session_id: 's1',
  method: 'cash',
  amount: 0,
  ...over,
});
const moves = (list: [kind: 'in' | 'out', amount: number][]) =>
  list.reduce(
    (s, [kind, amount], i) =>
      withMovement(s, { id: `m${i}`, kind, amount, reason: 'x', at: NOW.toISOString() }),
    shift(),
  );

describe('shiftFigures', () => {
  it.each<[string, TillSession, Order[], Refund[], Partial<ReturnType<typeof shiftFigures>>]>([
    [
      'an empty shift expects its float',
      shift(),
      [],
      [],
      { expectedCash: 2000, salesCount: 0, salesByMethod: [] },
    ],
    [
      'cash and M-Pesa sales; only cash reaches the drawer',
      shift(),
      [sale('a', { total: 575 }), sale('b', { total: 1015, payment: { status: 'paid', method: 'mpesa' } })],
      [],
      {
        expectedCash: 2575,
        salesCount: 2,
        salesByMethod: [
          { method: 'cash', amount: 575 },
          { method: 'mpesa', amount: 1015 },
        ],
      },
    ],
    [
      'a split sale counts each part under its method, cash net of change',
      shift(),
      [
        sale('a', {
          total: 1000,
          payment: { status: 'paid', method: 'split' },
          payments: [
            { method: 'mpesa', amount: 600, reference: 'QFT12ABC34' },
            { method: 'cash', amount: 400, tendered: 500, change: 100 },
          ],
        }),
      ],
      [],
      {
        expectedCash: 2400,
        salesByMethod: [
          { method: 'cash', amount: 400 },
          { method: 'mpesa', amount: 600 },
        ],
      },
    ],
    [
      'paid in and out and a cash refund move the drawer; other refunds do not',
      moves([
        ['in', 500],
        ['out', 200],
      ]),
      [sale('a', { total: 575, discount: 25 })],
      [refund({ amount: 120 }), refund({ _id: 'r2', method: 'store_credit', amount: 80 })],
      {
        expectedCash: 2755,
        paidIn: 500,
        paidOut: 200,
        discounts: 25,
        refundsByMethod: [
          { method: 'cash', amount: 120 },
          { method: 'store_credit', amount: 80 },
        ],
      },
    ],
    [
      "another shift's, unpaid and deleted sales are left out",
      shift(),
      [
        sale('a', { total: 100, till_session_id: 's2' }),
        sale('b', { total: 100, payment: { status: 'pending', method: 'mpesa' } }),
        sale('c', { total: 100, deleted_at: '2026-03-01T06:00:00Z' }),
        sale('d', { total: 100 }),
      ],
      [refund({ amount: 50, till_session_id: 's2' })],
      { expectedCash: 2100, salesCount: 1 },
    ],
  ])('%s', (_name, session, orders, refunds, want) => {
    expect(shiftFigures(session, orders, refunds)).toMatchObject(want);
  });
});

describe('closing a shift', () => {
  it('counts the drawer by notes and coins and keeps the difference with its sign', () => {
    const counts = { '1000': 2, '200': 1, '5': 1 };
    expect(denominationTotal(counts)).toBe(2205);
    const s = moves([['out', 200]]);
    const figures = shiftFigures(s, [sale('a', { total: 455 })], []);
    const closed = closedShift(s, figures, { total: denominationTotal(counts), denominations: counts }, NOW);
    expect(closed).toMatchObject({
      status: 'closed',
      expected_cash: 2255,
      counted_cash: 2205,
      difference: -50,
    });
    const z = shiftReport('Z', closed, figures, NOW);
    expect(z).toMatchObject({
      kind: 'Z',
      expected_cash: 2255,
      counted_cash: 2205,
      difference: -50,
      paid_out: 200,
    });
    // An X report never shows a count, even of a closed shift.
    expect(shiftReport('X', closed, figures, NOW)).toMatchObject({ counted_cash: null, difference: null });
  });

  it.each([
    [-50, 'Short by Ksh 50'],
    [20, 'Over by Ksh 20'],
    [0.004, 'Balanced'],
  ])('says a difference of %s as %j', (d, text) => {
    expect(differenceText(d)).toBe(text);
  });

  it('ignores counts that are not whole numbers of notes', () => {
    expect(denominationTotal({ '1000': 1.5, '50': -2, '20': 3 })).toBe(60);
  });
});

describe('inputs', () => {
  it.each([
    ['1,500', 1500],
    ['Ksh 200', 200],
    ['99.5', 99.5],
    ['0', 0],
    ['-5', null],
    ['12.345', null],
    ['', null],
  ])('parseAmount(%j) = %j', (text, want) => {
    expect(parseAmount(text)).toBe(want);
  });

  it.each([
    ['200', 'Float for change', null],
    ['0', 'x', 'Enter an amount above 0'],
    ['200', '  ', 'Say why the cash moves'],
  ])('movementProblem(%j, %j)', (amount, reason, want) => {
    expect(movementProblem(amount, reason)).toBe(want);
  });

  it("finds this device's open shift at this branch only", () => {
    const rows = [
      shift({ _id: 'other', device_id: 'dev2' }),
      shift({ _id: 'done', status: 'closed' }),
      shift(),
    ];
    expect(openShift(rows, { deviceId: 'dev', locationId: 'loc1' })?._id).toBe('s1');
    expect(openShift(rows, { deviceId: 'dev', locationId: 'loc2' })).toBeNull();
  });
});
