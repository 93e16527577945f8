import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_SORT } from '../../../../../services/customers';
import type { Customer } from '../../../../../services/records';
import { useCustomerList, type CustomerListDeps } from './useCustomerList';

function deferred<T>() {
  let resolve: (v: T) => void = () => undefined;
  let reject: (e: unknown) => void = () => undefined;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

const row = (id: string): Customer => ({ _id: id, first_name: id });

describe('useCustomerList', () => {
  it('drops an answer that arrives after the segment changed again', async () => {
    const first = deferred<{ data: unknown }>();
    const second = deferred<{ data: unknown }>();
    const list = vi.fn().mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const deps: CustomerListDeps = { list, cached: vi.fn() };
    const { result, rerender } = renderHook(
      ({ segment }) => useCustomerList(deps, segment, '', DEFAULT_SORT),
      {
        initialProps: { segment: 'returning' },
      },
    );
    rerender({ segment: 'first_time' });
    expect(list).toHaveBeenLastCalledWith(expect.objectContaining({ segment_id: 'first_time', limit: 200 }));

    await act(async () => second.resolve({ data: { buyers: [row('new')] } }));
    await act(async () => first.resolve({ data: { customers: [row('stale')] } }));
    expect(result.current.rows.map((c) => c._id)).toEqual(['new']);
    expect(result.current.loading).toBe(false);
  });

  it('shows the rows saved on this device for the search when the service fails', async () => {
    const cached = vi.fn().mockResolvedValue([row('local')]);
    const deps: CustomerListDeps = { list: vi.fn().mockRejectedValue(new Error('offline')), cached };
    const { result } = renderHook(() => useCustomerList(deps, 'all', 'ami', DEFAULT_SORT));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(cached).toHaveBeenCalledWith('ami');
    expect(result.current).toMatchObject({ fromCache: true, error: null, rows: [row('local')] });
  });
});
