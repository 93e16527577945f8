import { describe, expect, it } from 'vitest';
import { fmtMoney } from '../money';
import { formatAmount } from './format';

describe('formatAmount', () => {
  it.each([
    [1234.5, '1,234.50'],
    [1000000, '1,000,000.00'],
    [0, '0.00'],
    [-100, '-100.00'],
    // Rounded as the till's screens show it: 12.345 is 12.35 there, so on paper too.
    [12.345, '12.35'],
    [2.675, '2.68'],
    [-0.004, '0.00'],
    [Number.NaN, '0.00'],
    [Number.POSITIVE_INFINITY, '0.00'],
    [null, '0.00'],
    [undefined, '0.00'],
  ])('%s prints as %s', (amount, text) => {
    expect(formatAmount(amount)).toBe(text);
  });

  it("shows the same cents as the till's money text on screen", () => {
    for (const amount of [0.125, 2.675, 12.345, 19.99, 1234.565]) {
      expect(fmtMoney(amount)).toContain(formatAmount(amount));
    }
  });
});
