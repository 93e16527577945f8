import { describe, expect, it } from 'vitest';
import { gridColumns, gridProducts, stockBadge, withoutScannedCode } from './grid';
import { SHOP } from './__fixtures__/products';

describe('product grid', () => {
  it.each([
    // width, rows, kiosk, columns, card width
    [1000, 50, false, 5, 185],
    [1000, 3, false, 3, 317],
    [1000, 0, false, 2, 340],
    [300, 50, false, 2, 132],
    [200, 50, false, 2, 120],
    [1000, 50, true, 4, 235],
    [0, 10, false, 2, 120],
  ])('%i px with %i rows (kiosk %s): %i columns of %i px', (w, rows, kiosk, columns, cardWidth) => {
    expect(gridColumns(w, rows, { kiosk, margin: 12, gap: 12 })).toEqual({ columns, cardWidth });
  });

  it('keeps sellable products of the chosen collection matching the search, by title', () => {
    const shop = [...SHOP, { _id: 'p-a', title: 'apple', collection_ids: ['c1'], sku: 'X-9' }];
    expect(gridProducts(shop, { collectionId: null, search: '' }).map((p) => p.title)).toEqual([
      'apple',
      'Cap',
      'Free Bag',
      'Fresh Milk',
      'Shirt',
      'Sugar 1kg',
    ]);
    expect(gridProducts(shop, { collectionId: 'c1', search: '' }).map((p) => p._id)).toEqual(['p-a']);
    expect(gridProducts(shop, { collectionId: null, search: ' x-9 ' }).map((p) => p._id)).toEqual(['p-a']);
    expect(gridProducts(shop, { collectionId: null, search: '600' }).map((p) => p._id)).toEqual([
      'p-milk',
      'p-sugar',
    ]);
  });

  it.each([
    [undefined, null],
    [6, null],
    [5, '5 left'],
    [1, '1 left'],
    [0, 'Out'],
    [-2, 'Out'],
  ])('stock %s shows %s', (stock, badge) => expect(stockBadge(stock)).toBe(badge));
});

describe('withoutScannedCode', () => {
  it.each<[string, string, string]>([
    ['6161100000017', '6161100000017', ''],
    ['oil 6161100000017', '6161100000017', 'oil'],
    ['SKU-abc', 'sku-ABC', ''],
    ['sugar', '6161100000017', 'sugar'],
    ['sugar', '  ', 'sugar'],
  ])('%j after scanning %j is %j', (search, code, left) => {
    expect(withoutScannedCode(search, code)).toBe(left);
  });
});
