import { describe, expect, it } from 'vitest';
import {
  centsToDecimal,
  formatKES,
  formatPrice,
  fromCents,
  isCents,
  parseInput,
  sumCents,
  toCents,
  type FormatKESOptions,
} from './cents';

// The locale puts a no-break space between the symbol and the amount.
const plain = (text: string) => text.replace(/\u00a0/g, ' ');

describe('toCents', () => {
  it.each([
    [0.125, 12],
    [0.375, 38],
    [2.675, 268],
    [12.345, 1234],
    [1.005, 100],
    [19.99, 1999],
    [-0.125, -12],
    [-2.675, -268],
    [0, 0],
    [1234.56, 123456],
    [NaN, 0],
    [Infinity, 0],
    [-Infinity, 0],
  ])('%s shillings are %s cents', (shillings, cents) => {
    expect(toCents(shillings)).toBe(cents);
  });
});

describe('fromCents', () => {
  it.each([
    [123456, 1234.56],
    [-5, -0.05],
    [0, 0],
  ])('%s cents are %s shillings', (cents, shillings) => {
    expect(fromCents(cents)).toBe(shillings);
  });
});

describe('parseInput', () => {
  it.each<[string | number | null | undefined, number]>([
    ['', 0],
    [null, 0],
    [undefined, 0],
    ['abc', 0],
    ['KES 1,234.50', 123450],
    ['-5', -500],
    ['1.2.3', 0],
    ['-', 0],
    ['.', 0],
    ['12.345', 1234],
    [' 7 ', 700],
    [12.5, 1250],
    [1e21, 1e23],
    [NaN, 0],
  ])('%j gives %s cents', (input, cents) => {
    expect(parseInput(input)).toBe(cents);
  });
});

describe('centsToDecimal', () => {
  it.each([
    [123456, '1234.56'],
    [-5, '-0.05'],
    [0, '0.00'],
    [100, '1.00'],
    [-123456, '-1234.56'],
    [7, '0.07'],
    [NaN, '0.00'],
  ])('%s cents read %s', (cents, text) => {
    expect(centsToDecimal(cents)).toBe(text);
  });
});

describe('formatKES', () => {
  it.each<[number, FormatKESOptions, string]>([
    [300, {}, 'Ksh 3'],
    [350, {}, 'Ksh 3.50'],
    [123456, {}, 'Ksh 1,234.56'],
    [-250, {}, '-Ksh 2.50'],
    [500, { showPositiveSign: true }, '+Ksh 5'],
    [0, { showPositiveSign: true }, 'Ksh 0'],
    [-500, { showPositiveSign: true }, '-Ksh 5'],
    [300, { minimumFractionDigits: 2 }, 'Ksh 3.00'],
    [123456, { maximumFractionDigits: 0 }, 'Ksh 1,235'],
    [150000, { currency: 'USD' }, 'US$1,500'],
    [NaN, {}, 'Ksh 0'],
    [Infinity, {}, 'Ksh 0'],
    // Options the formatter would reject fall back instead of throwing.
    [350, { currency: 'shillings' }, 'Ksh 3.50'],
    [350, { currency: '' }, 'Ksh 3.50'],
    [350, { minimumFractionDigits: 3 }, 'Ksh 3.500'],
    [350, { maximumFractionDigits: 500 }, 'Ksh 3.50'],
    [350, { minimumFractionDigits: -1, maximumFractionDigits: NaN }, 'Ksh 3.5'],
  ])('%s cents with %j show %s', (cents, options, text) => {
    expect(plain(formatKES(cents, options))).toBe(text);
  });
});

describe('formatPrice', () => {
  it.each<[number, string | undefined, string]>([
    [12.345, undefined, 'Ksh 12.34'],
    [2.675, undefined, 'Ksh 2.68'],
    [1500, undefined, 'Ksh 1,500'],
    [99.5, 'KES', 'Ksh 99.50'],
    [10, 'EUR', '€10'],
    [10, 'not a code', 'Ksh 10'],
  ])('%s shillings in %s show %s', (shillings, currency, text) => {
    expect(plain(formatPrice(shillings, currency))).toBe(text);
  });
});

describe('isCents', () => {
  it.each<[unknown, boolean]>([
    [0, true],
    [-500, true],
    [12.5, false],
    [NaN, false],
    [Infinity, false],
    ['100', false],
    [null, false],
  ])('%j is cents: %s', (value, expected) => {
    expect(isCents(value)).toBe(expected);
  });
});

describe('sumCents', () => {
  it.each<[unknown[], number]>([
    [[], 0],
    [[100, 250, -50], 300],
    [[100, '200', null, undefined, NaN, Infinity, 5], 105],
  ])('%j sums to %s', (values, total) => {
    expect(sumCents(values)).toBe(total);
  });
});
