import { renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Product } from '../../../../services/records';

const fakes = vi.hoisted(() => ({ listMine: vi.fn(), cached: vi.fn() }));

vi.mock('../../../../services/api', () => ({
  productAPI: { listMine: fakes.listMine },
  errorMessage: (_: unknown, fallback: string) => fallback,
}));
vi.mock('../../../../services/sync', () => ({
  cachedProducts: fakes.cached,
  isNetworkError: (err: unknown) => err instanceof Error && err.message === 'offline',
}));

const { useInventory } = await import('./useInventory');

const page = (from: number, n: number): Product[] =>
  Array.from({ length: n }, (_, i) => ({ _id: `p${from + i}`, title: `Product ${from + i}` }));

beforeEach(() => {
  fakes.listMine.mockReset();
  fakes.cached.mockReset().mockReturnValue([]);
});

describe('useInventory', () => {
  it('loads every page of the catalogue, not only the first 100 products', async () => {
    fakes.listMine
      .mockResolvedValueOnce({ data: { products: page(0, 100), total: 230 } })
      .mockResolvedValueOnce({ data: { products: page(100, 100), total: 230 } })
      .mockResolvedValueOnce({ data: { products: page(200, 30), total: 230 } });
    const { result } = renderHook(() => useInventory());
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.products).toHaveLength(230);
    expect(fakes.listMine.mock.calls.map((c) => (c[0] as { page: number }).page)).toEqual([1, 2, 3]);
  });

  it('keeps the rows shown when a reload fails', async () => {
    fakes.listMine.mockResolvedValueOnce({ data: { products: page(0, 2), total: 2 } });
    const { result } = renderHook(() => useInventory());
    await waitFor(() => expect(result.current.products).toHaveLength(2));
    fakes.listMine.mockRejectedValueOnce(new Error('offline'));
    result.current.reload();
    await waitFor(() => expect(result.current.error).toBe('Unable to load inventory'));
    expect(result.current.products).toHaveLength(2);
    expect(result.current.loading).toBe(false);
  });

  it('shows the device copy of the products when the service cannot be reached', async () => {
    fakes.listMine.mockRejectedValue(new Error('offline'));
    fakes.cached.mockReturnValue(page(0, 3));
    const { result } = renderHook(() => useInventory());
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current).toMatchObject({ fromCache: true });
    expect(result.current.products).toHaveLength(3);
  });
});
