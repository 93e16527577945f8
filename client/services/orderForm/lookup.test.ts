import { describe, expect, it } from 'vitest';
import type { Product } from '../records';
import { codeOutcome } from './lookup';

const shirt: Product = {
  _id: 'p1',
  title: 'Shirt 6001',
  price: 800,
  barcode: '6001',
  variants: [
    { _id: 'v1', name: 'M', price: 850, barcode: '6001-M', is_active: true },
    { _id: 'v2', name: 'L', is_active: true },
  ],
} as Product;
const cap: Product = { _id: 'p2', title: 'Cap', price: 300, sku: 'CAP-1' } as Product;

describe('codeOutcome', () => {
  it.each([
    [
      'a variant code adds that variant at its price',
      [shirt],
      '6001-m',
      { kind: 'add', line: { variant_id: 'v1', price: 850, quantity: 1 } },
    ],
    ['a product code with several options opens the dialog', [shirt], '6001', { kind: 'options' }],
    [
      'a product without variants is added itself',
      [cap, shirt],
      'cap-1',
      { kind: 'add', line: { product_id: 'p2', price: 300 } },
    ],
    // The search matched the title only: the code names nothing, so nothing is added.
    ['a title match is offered, not added', [cap], 'Cap', { kind: 'choose' }],
    ['nothing found', [], '999', { kind: 'none' }],
  ] as const)('%s', (_name, found, code, want) => {
    expect(codeOutcome(found as readonly Product[], code)).toMatchObject(want);
  });
});
