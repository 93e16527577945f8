import { beforeEach, describe, expect, it } from 'vitest';
import { useImportStore } from './import';

const store = () => useImportStore.getState();

beforeEach(() => store().reset());

describe('the import store', () => {
  it('loads a file mapped and checked, and checks again after a mapping change', async () => {
    expect(await store().loadCSV('Name,Cost,Qty\nChai,40,3\nUnga,abc,1', 'shop.csv')).toBeNull();
    expect(store().mapping).toEqual({ title: 'Name', price: 'Cost', stock: 'Qty' });
    expect(store().errors).toEqual([{ row: 1, field: 'price', message: 'Price must be a number' }]);

    store().setMapping('price', null);
    store().revalidate();
    expect(store().errors.map((e) => [e.row, e.message])).toEqual([
      [0, 'Price is required'],
      [1, 'Price is required'],
    ]);
  });

  it('keeps nothing of a file it refuses', async () => {
    expect(await store().loadCSV('Title,Price\n', 'empty.csv')).toMatch(/^This file has no product rows/);
    const big = ['Title,Price', ...Array.from({ length: 1001 }, (_, i) => `P${i},1`)].join('\n');
    expect(await store().loadCSV(big, 'big.csv')).toMatch(/1,001 products/);
    expect(store().csvText).toBeNull();
    expect(store().rows).toEqual([]);
  });
});
