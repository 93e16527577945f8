import { describe, expect, it } from 'vitest';
import { SPLIT_TEXT, mpesaCode, paymentsOf, splitPayments, type SplitInput } from './split';

describe('splitPayments', () => {
  const mpesa = (amount: number, reference = 'QFT12ABC34') => ({
    method: 'mpesa' as const,
    amount,
    reference,
  });
  it.each<[string, SplitInput, { error?: string; change?: number; cashDue: number }]>([
    [
      'cash covers the rest with change',
      { saleAmount: 1000, others: [mpesa(600)], cashReceived: 500 },
      { change: 100, cashDue: 400 },
    ],
    ['cash exact', { saleAmount: 575, others: [mpesa(75)], cashReceived: 500 }, { change: 0, cashDue: 500 }],
    [
      'cents kept',
      { saleAmount: 123.5, others: [mpesa(23.25)], cashReceived: 100.25 },
      { change: 0, cashDue: 100.25 },
    ],
    [
      'cash short',
      { saleAmount: 1000, others: [mpesa(600)], cashReceived: 350 },
      { error: 'Cash received is short by Ksh 50', cashDue: 400 },
    ],
    [
      'M-Pesa above the sale gives no change',
      { saleAmount: 1000, others: [mpesa(1200)], cashReceived: 0 },
      { error: SPLIT_TEXT.tooMuch, cashDue: 0 },
    ],
    [
      'the whole sale by M-Pesa is no split',
      { saleAmount: 1000, others: [mpesa(1000)], cashReceived: 0 },
      { error: SPLIT_TEXT.single, cashDue: 0 },
    ],
    [
      'no M-Pesa part',
      { saleAmount: 1000, others: [mpesa(0)], cashReceived: 1000 },
      { error: SPLIT_TEXT.nothing, cashDue: 1000 },
    ],
    [
      'M-Pesa without its code',
      { saleAmount: 1000, others: [mpesa(400, 'ab')], cashReceived: 600 },
      { error: SPLIT_TEXT.code, cashDue: 600 },
    ],
  ])('%s', (_name, input, want) => {
    const r = splitPayments(input);
    expect(r.cashDue).toBe(want.cashDue);
    if (want.error) {
      expect(r).toMatchObject({ ok: false, error: want.error });
      return;
    }
    expect(r.ok).toBe(true);
    if (!r.ok) return;
    expect(r.change).toBe(want.change);
    // The parts add up to the sale: change is only ever cash tendered over the cash part.
    expect(r.parts.reduce((s, p) => s + p.amount, 0)).toBeCloseTo(input.saleAmount, 2);
    expect(r.parts.at(-1)).toEqual({
      method: 'cash',
      amount: want.cashDue,
      tendered: input.cashReceived,
      change: want.change,
    });
  });

  it('reads an M-Pesa code with spaces and small letters', () => {
    expect(mpesaCode(' qft12 abc34 ')).toBe('QFT12ABC34');
    expect(mpesaCode('QFT-12')).toBeNull();
  });
});

describe('paymentsOf', () => {
  it.each([
    [
      'cash with change',
      { method: 'cash' as const, total: 575, change: 425, receipt: '' },
      [{ method: 'cash', amount: 575, tendered: 1000, change: 425 }],
    ],
    [
      'M-Pesa with its code',
      { method: 'mpesa' as const, total: 1015, change: 0, receipt: 'QAB1234567' },
      [{ method: 'mpesa', amount: 1015, reference: 'QAB1234567' }],
    ],
    [
      'card',
      { method: 'card' as const, total: 1029, change: 0, receipt: '' },
      [{ method: 'card', amount: 1029 }],
    ],
  ])('%s', (_name, c, want) => {
    expect(
      paymentsOf({ method: c.method, sale: { total: c.total }, change: c.change, mpesaReceipt: c.receipt }),
    ).toEqual(want);
  });
});
