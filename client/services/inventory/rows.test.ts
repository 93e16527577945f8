import { describe, expect, it } from 'vitest';
import type { Product } from '../records';
import { filterInventory, inventoryRows, sortInventory, stockPill, toggleInventorySort } from './rows';

const branched: Product = {
  _id: 'p1',
  title: 'Rice',
  sku: 'RICE',
  stock: 30,
  inventory_locations: [
    { location_id: 'a', available: 20, committed: 2, unavailable: 1 },
    { location_id: 'b', available: 5 },
  ],
};
const unbranched: Product = { _id: 'p2', title: 'Sugar', stock: 60 };
const withVariants: Product = {
  _id: 'p3',
  title: 'T-Shirt',
  stock: 9,
  variants: [
    { name: 'S', sku: 'TSH-S', stock: 4 },
    { name: 'M', sku: 'TSH-M', stock: 5 },
  ],
};

describe('inventoryRows', () => {
  it.each<[string, Product, Partial<ReturnType<typeof inventoryRows>[number]>[]]>([
    [
      'sums the location entries',
      branched,
      [{ _id: 'p1', unavailable: 1, committed: 2, available: 25, onHand: 28, incoming: 0 }],
    ],
    ['stands in stock without location entries', unbranched, [{ available: 60, onHand: 60 }]],
    [
      'follows a product with one row per variant',
      withVariants,
      [
        { _id: 'p3', available: 9, onHand: 9 },
        {
          _id: 'p3:0',
          productId: 'p3',
          variantName: 'S',
          sku: 'TSH-S',
          available: 4,
          onHand: 4,
          committed: 0,
        },
        { _id: 'p3:1', variantName: 'M', available: 5, onHand: 5 },
      ],
    ],
    [
      'uses stock when the entries hold nothing available',
      { ...branched, stock: 7, inventory_locations: [{ location_id: 'a', available: 0, committed: 3 }] },
      [{ available: 7, committed: 3, onHand: 3 }],
    ],
  ])('%s', (_, product, expected) => {
    const rows = inventoryRows([product]);
    expect(rows).toHaveLength(expected.length);
    expected.forEach((e, i) => expect(rows[i]).toMatchObject(e));
  });
});

describe('search and sort', () => {
  const rows = inventoryRows([branched, unbranched, withVariants]);

  it.each([
    ['tsh-m', ['p3:1']],
    ['rice', ['p1']],
    ['  S  ', ['p2', 'p3', 'p3:0', 'p3:1']],
    ['zzz', []],
  ])('finds %j by title, variant name or SKU', (q, ids) => {
    expect(filterInventory(rows, q).map((r) => r._id)).toEqual(ids);
  });

  it('keeps variants under their product when sorting by title and sorts numbers as numbers', () => {
    const byTitle = sortInventory(rows, { field: 'title', direction: 'asc' }).map((r) => r._id);
    expect(byTitle).toEqual(['p1', 'p2', 'p3', 'p3:0', 'p3:1']);
    const byAvailable = sortInventory(rows, { field: 'available', direction: 'desc' }).map(
      (r) => r.available,
    );
    expect(byAvailable).toEqual([60, 25, 9, 5, 4]);
  });

  it('toggles the direction on the current field and starts another ascending', () => {
    expect(toggleInventorySort({ field: 'sku', direction: 'asc' }, 'sku')).toEqual({
      field: 'sku',
      direction: 'desc',
    });
    expect(toggleInventorySort({ field: 'sku', direction: 'desc' }, 'on_hand')).toEqual({
      field: 'on_hand',
      direction: 'asc',
    });
  });
});

describe('stockPill', () => {
  it.each([
    [-2, 'Out of stock'],
    [0, 'Out of stock'],
    [1, 'Low stock'],
    [10, 'Low stock'],
    [11, 'In stock'],
  ])('%d available is %s', (n, label) => {
    expect(stockPill(n).label).toBe(label);
  });
});
