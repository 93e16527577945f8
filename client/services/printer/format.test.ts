import { describe, expect, it } from 'vitest';
import { formatKES, toCents } from '../money';
import { formatAmount } from './format';

describe('formatAmount', () => {
  it.each([
    [1234.5, '1,234.50'],
    [1000000, '1,000,000.00'],
    [0, '0.00'],
    [-100, '-100.00'],
    // The screens' rounding: half to even on the cents, so 12.345 is 12.34 and 1.005 is 1.00.
    [12.345, '12.34'],
    [1.005, '1.00'],
    [-0.004, '0.00'],
    [Number.NaN, '0.00'],
    [Number.POSITIVE_INFINITY, '0.00'],
    [null, '0.00'],
    [undefined, '0.00'],
  ])('%s prints as %s', (amount, text) => {
    expect(formatAmount(amount)).toBe(text);
  });

  it('shows the same cents as the money text on screen', () => {
    for (const amount of [0.125, 2.675, 19.99, 99.995, 1234.565]) {
      expect(formatKES(toCents(amount), { minimumFractionDigits: 2 })).toContain(formatAmount(amount));
    }
  });
});
