import { renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Product } from '../../../../services/records';

const fakes = vi.hoisted(() => ({ listMine: vi.fn() }));

vi.mock('../../../../services/api', () => ({
  productAPI: { listMine: fakes.listMine },
  errorMessage: (_: unknown, fallback: string) => fallback,
}));

const { useInventory } = await import('./useInventory');

const page = (from: number, n: number): Product[] =>
  Array.from({ length: n }, (_, i) => ({ _id: `p${from + i}`, title: `Product ${from + i}` }));

beforeEach(() => {
  fakes.listMine.mockReset();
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
});
