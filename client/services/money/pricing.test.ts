import { describe, expect, it } from 'vitest';
import {
  activeVariants,
  cardFeeFor,
  fmtMoney,
  lineKey,
  mpesaFeeFor,
  NO_DISCOUNT,
  productImage,
  resolveDiscount,
  round2,
  sellable,
  shillingsToCents,
  variantMatrix,
  type FeeSeller,
  type ProductLike,
  type SaleDiscount,
  type VariantLike,
  type VariantMatrix,
} from './pricing';

describe('round2 and shillingsToCents', () => {
  it.each([
    [0.125, 0.13, 13],
    [2.675, 2.68, 268],
    [12.345, 12.35, 1235],
    [1.005, 1, 100],
    [-0.125, -0.12, -12],
    [-2.5, -2.5, -250],
    [19.99, 19.99, 1999],
    [NaN, 0, 0],
    [Infinity, 0, 0],
  ])('%s rounds to %s shillings, %s cents', (shillings, rounded, cents) => {
    expect(round2(shillings)).toBe(rounded);
    expect(shillingsToCents(shillings)).toBe(cents);
  });
});

describe('resolveDiscount', () => {
  it.each<[string, SaleDiscount | null | undefined, number, number]>([
    ['no discount', undefined, 500, 0],
    ['NO_DISCOUNT', NO_DISCOUNT, 500, 0],
    ['an amount', { mode: 'amount', value: 50 }, 300, 50],
    ['an amount above the subtotal', { mode: 'amount', value: 500 }, 300, 300],
    ['a negative amount', { mode: 'amount', value: -20 }, 300, 0],
    ['a percentage above 100', { mode: 'percent', value: 150 }, 200, 200],
    ['a negative percentage', { mode: 'percent', value: -10 }, 200, 0],
    ['12.5 % rounded to cents', { mode: 'percent', value: 12.5 }, 999.99, 125],
    ['10 % of 33.33', { mode: 'percent', value: 10 }, 33.33, 3.33],
    ['a voucher', { mode: 'voucher', value: 0, code: 'SAVE', amount: 40 }, 300, 40],
    ['a voucher above the subtotal', { mode: 'voucher', value: 0, amount: 400 }, 300, 300],
    ['a voucher without a granted amount', { mode: 'voucher', value: 0, code: 'SAVE' }, 300, 0],
    ['an unknown mode', { mode: 'bogus', value: 50 } as unknown as SaleDiscount, 300, 0],
    ['a zero subtotal', { mode: 'amount', value: 50 }, 0, 0],
    ['a negative subtotal', { mode: 'amount', value: 50 }, -10, 0],
    ['an unreadable value', { mode: 'amount', value: NaN }, 300, 0],
    ['an unreadable subtotal', { mode: 'percent', value: 10 }, NaN, 0],
  ])('%s', (_name, discount, subtotal, expected) => {
    expect(resolveDiscount(discount, subtotal)).toBe(expected);
  });
});

describe('fees', () => {
  const keeps: FeeSeller = { pass_fees_to_buyer: false };
  const passes: FeeSeller = { pass_fees_to_buyer: true };

  it.each<[FeeSeller | null | undefined, number, number]>([
    [undefined, 100, 2],
    [undefined, 33, 0],
    [undefined, 999, 15],
    [undefined, 1234.5, 19],
    [passes, 1000, 15],
    [{}, 1000, 15],
    [keeps, 1000, 0],
    [undefined, 0, 0],
    [undefined, -100, 0],
    [undefined, NaN, 0],
  ])('M-Pesa fee for %j on %s is %s', (seller, amount, fee) => {
    expect(mpesaFeeFor(seller, amount)).toBe(fee);
  });

  it.each<[FeeSeller | null | undefined, number, number]>([
    [undefined, 100, 4],
    [null, 1000, 39],
    [passes, 12.82, 0],
    [passes, 12.83, 1],
    [keeps, 1000, 0],
    [undefined, 0, 0],
    // The shop's own rate wins over the fixed one, as the card charge uses it.
    [{ transaction_fee_rates: { card: 0.029 } }, 1000, 29],
    [{ transaction_fee_rates: { card: null } }, 1000, 39],
  ])('card fee for %j on %s is %s', (seller, amount, fee) => {
    expect(cardFeeFor(seller, amount)).toBe(fee);
  });
});

describe('fmtMoney', () => {
  it.each<[number, string | undefined, string]>([
    [1500, undefined, 'Ksh 1,500'],
    [99.5, undefined, 'Ksh 99.50'],
    [0.004, undefined, 'Ksh 0'],
    [-0.004, undefined, 'Ksh 0'],
    [1234567.891, undefined, 'Ksh 1,234,567.89'],
    [-250.5, undefined, 'Ksh -250.50'],
    [99.995, undefined, 'Ksh 100'],
    [20, 'KES', 'KES 20'],
    [NaN, undefined, 'Ksh 0'],
  ])('%s with prefix %s shows %s', (amount, prefix, text) => {
    expect(fmtMoney(amount, prefix)).toBe(text);
  });
});

describe('lineKey', () => {
  it.each<[string, string | null | undefined, string]>([
    ['p1', undefined, 'p1'],
    ['p1', null, 'p1'],
    ['p1', '', 'p1'],
    ['p1', 'v2', 'p1::v2'],
  ])('%s with variant %j is %s', (product, variant, key) => {
    expect(lineKey(product, variant)).toBe(key);
  });
});

describe('sellable', () => {
  it.each<[string | null | undefined, boolean]>([
    [undefined, true],
    [null, true],
    ['active', true],
    ['ACTIVE', true],
    ['draft', false],
    ['Archived', false],
    ['ARCHIVED', false],
    ['suspended', false],
    ['something new', true],
  ])('status %j sells: %s', (status, expected) => {
    expect(sellable({ status })).toBe(expected);
  });
});

describe('productImage', () => {
  it.each<[string, ProductLike, string | null]>([
    ['thumbnail first', { thumbnail: { url: 't.jpg' }, images: [{ url: 'a.jpg' }] }, 't.jpg'],
    [
      'else the first image',
      { thumbnail: { url: '' }, images: [{ url: 'a.jpg' }, { url: 'b.jpg' }] },
      'a.jpg',
    ],
    ['thumbnail without address', { thumbnail: {}, images: [{ url: 'a.jpg' }] }, 'a.jpg'],
    ['no images', { images: [] }, null],
    ['nothing at all', {}, null],
    ['null lists', { thumbnail: null, images: null }, null],
  ])('%s', (_name, product, url) => {
    expect(productImage(product)).toBe(url);
  });
});

describe('activeVariants', () => {
  it('keeps every variant not switched off exactly', () => {
    const on = { _id: 'a', is_active: true };
    const unset = { _id: 'b' };
    const nulled = { _id: 'c', is_active: null };
    const off = { _id: 'd', is_active: false };
    expect(activeVariants({ variants: [on, unset, nulled, off] })).toEqual([on, unset, nulled]);
  });

  it.each<[string, ProductLike]>([
    ['absent', {}],
    ['null', { variants: null }],
    ['not a list', { variants: 'oops' as unknown as VariantLike[] }],
  ])('variants %s count as none', (_name, product) => {
    expect(activeVariants(product)).toEqual([]);
  });
});

describe('variantMatrix', () => {
  const v = (_id: string, name?: string, options?: Record<string, unknown>): VariantLike => ({
    _id,
    name,
    options,
  });

  it.each<[string, VariantLike[] | null | undefined, VariantMatrix | null]>([
    ['no variants', undefined, null],
    ['one variant', [v('a', 'Red / L', { colour: 'Red', size: 'L' })], null],
    [
      'names without options',
      [v('a', 'Red / L'), v('b', 'Blue / M')],
      {
        axes: [
          { name: 'Option 1', values: ['Red', 'Blue'] },
          { name: 'Option 2', values: ['L', 'M'] },
        ],
        parts: { a: ['Red', 'L'], b: ['Blue', 'M'] },
      },
    ],
    ['one name does not split', [v('a', 'Red / L'), v('b', 'Red')], null],
    ['names with different part counts', [v('a', 'Red / L'), v('b', 'Blue / M / Cotton')], null],
    ['a name with an empty part', [v('a', 'Red / L'), v('b', 'Blue / ')], null],
    [
      'options follow the first name',
      [v('a', 'Red / L', { size: 'L', colour: 'Red' }), v('b', 'Blue / L', { size: 'L', colour: 'Blue' })],
      {
        axes: [
          { name: 'Colour', values: ['Red', 'Blue'] },
          { name: 'Size', values: ['L'] },
        ],
        parts: { a: ['Red', 'L'], b: ['Blue', 'L'] },
      },
    ],
    [
      'key order when the name does not match the values',
      [v('a', 'Crimson / Large', { size: 'L', colour: 'Red' }), v('b', 'x', { size: 'M', colour: 'Red' })],
      {
        axes: [
          { name: 'Size', values: ['L', 'M'] },
          { name: 'Colour', values: ['Red'] },
        ],
        parts: { a: ['L', 'Red'], b: ['M', 'Red'] },
      },
    ],
    [
      'equal values take keys in order',
      [v('a', 'One / One', { first: 'One', second: 'One' }), v('b', '', { first: ' Two ', second: 1 })],
      {
        axes: [
          { name: 'First', values: ['One', 'Two'] },
          { name: 'Second', values: ['One', '1'] },
        ],
        parts: { a: ['One', 'One'], b: ['Two', '1'] },
      },
    ],
    [
      'options with a different key count fall back to names',
      [v('a', 'Red / L', { colour: 'Red', size: 'L' }), v('b', 'Blue / M', { colour: 'Blue' })],
      {
        axes: [
          { name: 'Option 1', values: ['Red', 'Blue'] },
          { name: 'Option 2', values: ['L', 'M'] },
        ],
        parts: { a: ['Red', 'L'], b: ['Blue', 'M'] },
      },
    ],
    [
      'options with other keys fall back to names',
      [v('a', 'Red / L', { colour: 'Red', size: 'L' }), v('b', 'Blue / M', { colour: 'Blue', fit: 'M' })],
      {
        axes: [
          { name: 'Option 1', values: ['Red', 'Blue'] },
          { name: 'Option 2', values: ['L', 'M'] },
        ],
        parts: { a: ['Red', 'L'], b: ['Blue', 'M'] },
      },
    ],
    [
      'a single option key falls back to names',
      [v('a', 'Red / L', { colour: 'Red' }), v('b', 'Blue / M', { colour: 'Blue' })],
      {
        axes: [
          { name: 'Option 1', values: ['Red', 'Blue'] },
          { name: 'Option 2', values: ['L', 'M'] },
        ],
        parts: { a: ['Red', 'L'], b: ['Blue', 'M'] },
      },
    ],
    [
      'an empty option value fails the option reading',
      [v('a', 'Red / L', { colour: 'Red', size: 'L' }), v('b', 'Blue / M', { colour: 'Blue', size: ' ' })],
      {
        axes: [
          { name: 'Option 1', values: ['Red', 'Blue'] },
          { name: 'Option 2', values: ['L', 'M'] },
        ],
        parts: { a: ['Red', 'L'], b: ['Blue', 'M'] },
      },
    ],
    [
      'both readings fail',
      [v('a', 'Red', { colour: 'Red', size: 'L' }), v('b', 'Blue', { colour: 'Blue', size: null })],
      null,
    ],
  ])('%s', (_name, variants, expected) => {
    expect(variantMatrix(variants)).toEqual(expected);
  });
});
