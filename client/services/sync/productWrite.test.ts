import { describe, expect, it, vi } from 'vitest';
import { freshSync, id24 } from './__fixtures__/fresh';

const P = id24(8);

describe('publishProductWrite', () => {
  it('overlays the cached row, the changes sent and the saved product', async () => {
    const sync = await freshSync();
    sync.getTableStore('products').applyRows([{ _id: P, title: 'Soap', price: 50, stock: 2 }]);
    const fetchProduct = vi.fn();
    await sync.publishProductWrite({
      operation: 'update',
      id: P,
      patch: { price: 55, stock: 3 },
      data: { _id: P, price: 56 },
      isCurrentSession: () => true,
      fetchProduct,
    });
    expect(sync.readTable('products')[0]).toEqual({ _id: P, title: 'Soap', price: 56, stock: 3 });
    expect(fetchProduct).not.toHaveBeenCalled();
  });

  it('reads the product back when the reply lacks it, unless a newer local change came first', async () => {
    const sync = await freshSync();
    let answer: (p: unknown) => void = () => undefined;
    await sync.publishProductWrite({
      operation: 'update',
      id: P,
      patch: { price: 55 },
      data: { ok: true },
      isCurrentSession: () => true,
      fetchProduct: () => new Promise((resolve) => (answer = resolve)),
    });
    expect(sync.readTable('products')[0]).toEqual({ _id: P, price: 55 });
    sync.getTableStore('products').applyLocal('upsert', { _id: P, price: 60 });
    answer({ _id: P, price: 55, title: 'Soap' });
    await vi.waitFor(() => expect(sync.readTable('products')[0]?.price).toBe(60));

    await sync.publishProductWrite({
      operation: 'create',
      data: null,
      id: P,
      isCurrentSession: () => true,
      fetchProduct: () => Promise.resolve({ _id: P, title: 'Fresh' }),
    });
    await vi.waitFor(() => expect(sync.readTable('products')[0]?.title).toBe('Fresh'));
  });

  it('does nothing for an ended session and checks the ids it needs', async () => {
    const sync = await freshSync();
    const base = { isCurrentSession: () => true, fetchProduct: vi.fn() };
    await sync.publishProductWrite({
      ...base,
      operation: 'create',
      data: { _id: P },
      isCurrentSession: () => false,
    });
    expect(sync.readTable('products')).toEqual([]);
    await expect(sync.publishProductWrite({ ...base, operation: 'delete' })).rejects.toThrow(
      'A deleted product requires an ID',
    );
    await expect(sync.publishProductWrite({ ...base, operation: 'create', data: {} })).rejects.toThrow(
      'Saved product response is missing its ID',
    );
  });
});
