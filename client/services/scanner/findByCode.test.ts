import { describe, expect, it } from 'vitest';
import type { Product } from '../records/product';
import { findByCode } from './findByCode';

const shirt: Product = {
  _id: 'p-shirt',
  barcode: '5000000000001',
  sku: 'SHIRT',
  variants: [
    { _id: 'v-shirt-off', sku: 'SH-L', barcode: '7000000000007', is_active: false },
    { _id: 'v-shirt-s', sku: '5000000000002', barcode: '6000000000001' },
  ],
};
const mug: Product = {
  _id: 'p-mug',
  barcode: '5000000000002',
  sku: ' ABC-1 ',
  variants: [
    { _id: 'v-mug-red', sku: '5000000000001', barcode: '6000000000009' },
    { _id: 'v-mug-blue', sku: 'MUG-BLUE', barcode: '6000000000001' },
  ],
};
const soap: Product = { _id: 'p-soap', barcode: 'SOAP-9', sku: 'mug-blue' };
const catalogue = [shirt, mug, soap];

describe('findByCode', () => {
  it.each<[string, string | null | undefined, string | null, string | null]>([
    ['a variant SKU beats an earlier product barcode', '5000000000001', 'p-mug', 'v-mug-red'],
    ['variant codes go product by product', '5000000000002', 'p-shirt', 'v-shirt-s'],
    ['a variant barcode shared by two products finds the first', '6000000000001', 'p-shirt', 'v-shirt-s'],
    ['a variant SKU beats a later product SKU', 'mug-blue', 'p-mug', 'v-mug-blue'],
    ['case and spaces are ignored', '  abc-1 ', 'p-mug', null],
    ['a product barcode', 'soap-9', 'p-soap', null],
    ['a product SKU', 'shirt', 'p-shirt', null],
    ['switched-off variants are skipped', '7000000000007', null, null],
    ['an unknown code', '123', null, null],
    ['an empty code', '   ', null, null],
    ['no code', undefined, null, null],
  ])('%s', (_name, code, productId, variantId) => {
    const hit = findByCode(catalogue, code);
    expect(hit?.product._id ?? null).toBe(productId);
    expect(hit?.variant?._id ?? null).toBe(variantId);
  });

  it('prefers a variant barcode over a variant SKU within one product', () => {
    const both: Product = {
      _id: 'p',
      variants: [
        { _id: 'by-sku', sku: 'X1' },
        { _id: 'by-barcode', barcode: 'x1', stock: 3 },
      ],
    };
    // The match keeps the caller's record types: the variant is a full product variant.
    expect(findByCode([both], 'X1')?.variant?.stock).toBe(3);
  });

  it('prefers any product barcode over an earlier product SKU', () => {
    const a: Product = { _id: 'a', sku: 'K' };
    const b: Product = { _id: 'b', barcode: 'k' };
    expect(findByCode([a, b], 'k')?.product._id).toBe('b');
  });

  it('finds nothing with an empty stored code against an empty scan', () => {
    expect(findByCode([{ _id: 'blank', barcode: '', sku: null }], '')).toBeNull();
  });
});
