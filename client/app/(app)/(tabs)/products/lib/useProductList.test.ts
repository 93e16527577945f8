import { renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Product } from '../../../../../services/records';

const fakes = vi.hoisted(() => ({ listMine: vi.fn(), cached: vi.fn() }));

vi.mock('../../../../../services/api', () => ({
  productAPI: { listMine: fakes.listMine },
  categoryAPI: { list: () => Promise.resolve({ data: { categories: [{ _id: 'c1', name: 'Drinks' }] } }) },
}));
vi.mock('../../../../../services/sync', () => ({ cachedProducts: fakes.cached }));

const { useProductList } = await import('./useProductList');

const row = (i: number): Product => ({ _id: `p${i}`, title: `Product ${i}` });

beforeEach(() => {
  fakes.listMine.mockReset();
  fakes.cached.mockReset().mockReturnValue([]);
});

describe('useProductList', () => {
  it('loads page 1 for the status, then appends the next page', async () => {
    fakes.listMine
      .mockResolvedValueOnce({ data: { products: [row(1), row(2)], total: 3 } })
      .mockResolvedValueOnce({ data: { products: [row(2), row(3)], total: 3 } });
    const { result } = renderHook(() => useProductList('draft'));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(fakes.listMine).toHaveBeenCalledWith({ page: 1, limit: 20, status: 'draft' });
    expect(result.current.total).toBe(3);
    result.current.loadMore();
    await waitFor(() => expect(result.current.rows.map((p) => p._id)).toEqual(['p1', 'p2', 'p3']));
    expect(fakes.listMine).toHaveBeenLastCalledWith({ page: 2, limit: 20, status: 'draft' });
    await waitFor(() => expect(result.current.categoryNames.get('c1')).toBe('Drinks'));
  });

  it('falls back to the local table, and to the error state when that is empty', async () => {
    fakes.listMine.mockRejectedValue(new Error('offline'));
    fakes.cached.mockReturnValueOnce([row(9)]);
    const cached = renderHook(() => useProductList('all'));
    await waitFor(() => expect(cached.result.current.loading).toBe(false));
    expect(fakes.cached).toHaveBeenCalledWith('all');
    expect(cached.result.current).toMatchObject({ fromCache: true, error: null, total: 1 });

    const empty = renderHook(() => useProductList('active'));
    await waitFor(() => expect(empty.result.current.loading).toBe(false));
    expect(empty.result.current).toMatchObject({ rows: [], error: 'Unable to load products' });
  });
});
