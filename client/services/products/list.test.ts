import { describe, expect, it } from 'vitest';
import type { Product } from '../records';
import {
  csvFileName,
  displayedProducts,
  exportRows,
  filterProducts,
  inventoryText,
  nextSortField,
  priceText,
  productMetrics,
  productPage,
  productsCsv,
  sortProducts,
  statusBadge,
  toggleSort,
} from './list';
import { measureListFilterSort } from './bench';

const names = new Map([
  ['cat1', 'Beverages'],
  ['cat2', 'Household'],
]);
const rows: Product[] = [
  {
    _id: 'a',
    title: 'chai masala',
    brand_name: 'Ketepa',
    category_id: 'cat1',
    price: 250,
    stock: 3,
    status: 'active',
    created_at: '2026-01-02T00:00:00Z',
  },
  {
    _id: 'b',
    title: 'Bar soap',
    brand_name: 'Menengai',
    category_id: 'cat2',
    price: 80,
    stock: 0,
    status: 'draft',
    created_at: '2026-01-03T00:00:00Z',
  },
  {
    _id: 'c',
    title: 'Apple juice',
    category_id: 'cat1',
    price: 120,
    status: 'archived',
    created_at: '2026-01-01T00:00:00Z',
  },
];
const ids = (list: Product[]) => list.map((p) => p._id);

describe('search', () => {
  it.each([
    ['CHAI', ['a']],
    ['menengai', ['b']],
    ['beverages', ['a', 'c']],
    ['  ', ['a', 'b', 'c']],
    ['nothing', []],
  ])('%j matches %j', (query, expected) => {
    expect(ids(filterProducts(rows, query, names))).toEqual(expected);
  });
});

describe('sort', () => {
  it.each([
    [{ field: 'date', direction: 'desc' }, ['b', 'a', 'c']],
    [{ field: 'title', direction: 'asc' }, ['c', 'b', 'a']],
    [{ field: 'price', direction: 'desc' }, ['a', 'c', 'b']],
    [{ field: 'inventory', direction: 'asc' }, ['b', 'c', 'a']],
  ] as const)('%j', (sort, expected) => {
    expect(ids(sortProducts(rows, sort))).toEqual(expected);
  });

  it('a header press flips the current field and starts another descending', () => {
    expect(toggleSort({ field: 'price', direction: 'desc' }, 'price')).toEqual({
      field: 'price',
      direction: 'asc',
    });
    expect(toggleSort({ field: 'price', direction: 'asc' }, 'title')).toEqual({
      field: 'title',
      direction: 'desc',
    });
    expect(['title', 'date', 'price', 'inventory'].map((f) => nextSortField(f as 'title'))).toEqual([
      'date',
      'price',
      'inventory',
      'title',
    ]);
  });

  it('searches and sorts 10,000 products within a keystroke budget', () => {
    expect(measureListFilterSort(10_000, 'blue', 1)).toBeLessThan(100);
  });
});

describe('cells and metrics', () => {
  it('counts statuses and stock 0 over the loaded rows, the total from the service', () => {
    expect(productMetrics(rows, 57)).toEqual({ total: 57, active: 1, draft: 1, archived: 1, outOfStock: 1 });
  });

  it.each([
    [5, '5 in stock', false],
    [0, 'Out of stock', true],
    [undefined, 'Out of stock', false],
  ])('stock %s', (stock, text, critical) => expect(inventoryText(stock)).toEqual({ text, critical }));

  it.each([
    [{ price: 1250.5 }, 'Ksh 1,250.50'],
    [{ price: 300, currency: '' }, 'Ksh 300'],
    [{ price: 300, currency: 'USD' }, 'US$300'],
  ])('price %j shows %s', (product, text) => {
    expect(priceText(product).replace(/\s/g, ' ')).toBe(text);
  });

  it("a price without its own currency takes the shop's", () => {
    expect(priceText({ price: 300 }, 'UGX').replace(/\s/g, ' ')).toBe('UGX 300');
    expect(priceText({ price: 300, currency: 'KES' }, 'UGX').replace(/\s/g, ' ')).toBe('Ksh 300');
  });

  it.each([
    ['active', 'Active', 'success'],
    ['draft', 'Draft', 'neutral'],
    ['archived', 'Archived', 'warning'],
    ['suspended', 'suspended', 'neutral'],
  ])('status %s', (status, label, tone) => expect(statusBadge(status)).toEqual({ label, tone }));

  it('reads the rows from the products member or the body, and the total', () => {
    expect(productPage({ products: rows, total: 40 })).toEqual({ rows, total: 40 });
    expect(productPage(rows)).toEqual({ rows, total: 3 });
  });
});

describe('CSV export', () => {
  it('quotes every value, doubles inner quotes and neutralises formulas', () => {
    const csv = productsCsv(
      [
        { _id: 'x', title: 'The "best" chai', status: 'active', price: 250, stock: 2, category_id: 'cat1' },
        { _id: 'y', title: '=HYPERLINK("http://x")', status: 'draft', price: -1 },
      ],
      names,
    );
    expect(csv.split('\n')).toEqual([
      '"Title","Status","Inventory","Price","Category","Vendor"',
      '"The ""best"" chai","active","2","250","Beverages","—"',
      '"\'=HYPERLINK(""http://x"")","draft","0","-1","—","—"',
    ]);
  });

  it('covers the selection, else everything shown, and is named by date', () => {
    const shown = displayedProducts(rows, '', { field: 'date', direction: 'desc' }, names);
    expect(ids(exportRows(shown, new Set()))).toEqual(['b', 'a', 'c']);
    expect(ids(exportRows(shown, new Set(['c', 'a'])))).toEqual(['a', 'c']);
    expect(csvFileName(new Date('2026-03-09T23:00:00Z'))).toBe('products-2026-03-09.csv');
  });
});
