import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ApiError, type PreparedRequest } from '../../../../services/api/http';
import { useCustomerPage, type CustomerPageDeps } from './useCustomerPage';

const request: PreparedRequest = { method: 'PATCH', url: '/buyers/c1', headers: {} };
const offline = new ApiError('Network Error', 'ERR_NETWORK', request);
const refused = (data: unknown) =>
  new ApiError('Request failed with status code 400', 'ERR_BAD_RESPONSE', request, {
    status: 400,
    data,
    headers: new Headers(),
  });

function fakeDeps(overrides: Partial<CustomerPageDeps> = {}): CustomerPageDeps {
  return {
    get: vi.fn().mockResolvedValue({
      data: { buyer: { _id: 'c1', first_name: 'Amina' }, stats: { total_spent: 1200 }, orders: [] },
    }),
    update: vi
      .fn()
      .mockResolvedValue({ data: { customer: { _id: 'c1', first_name: 'Amina', kra_pin: 'P051234567X' } } }),
    localRow: vi.fn().mockResolvedValue(null),
    saveOffline: vi.fn().mockResolvedValue(undefined),
    isNetworkError: (err) => err instanceof ApiError && !err.response,
    savedOffline: vi.fn(),
    ...overrides,
  };
}

async function loaded(deps: CustomerPageDeps) {
  const hook = renderHook(() => useCustomerPage(deps, 'c1'));
  await waitFor(() => expect(hook.result.current.loading).toBe(false));
  return hook;
}

describe('useCustomerPage', () => {
  it('shows the local row without figures on a network failure, and the service’s words otherwise', async () => {
    const local = await loaded(
      fakeDeps({
        get: vi.fn().mockRejectedValue(offline),
        localRow: vi.fn().mockResolvedValue({ _id: 'c1', email: 'a@b.ke' }),
      }),
    );
    expect(local.result.current).toMatchObject({ fromCache: true, error: null, page: { stats: null } });

    const missing = await loaded(
      fakeDeps({ get: vi.fn().mockRejectedValue(refused({ error: 'Customer not found' })) }),
    );
    expect(missing.result.current).toMatchObject({ page: null, error: 'Customer not found' });
  });

  it('merges the service’s answer into the shown customer', async () => {
    const deps = fakeDeps();
    const { result } = await loaded(deps);
    expect(result.current.page?.stats?.total_spent).toBe(1200);
    let outcome;
    await act(async () => {
      outcome = await result.current.save({ kra_pin: 'p051234567x' });
    });
    expect(outcome).toEqual({ ok: true, offline: false });
    expect(result.current.page?.customer.kra_pin).toBe('P051234567X');
    expect(deps.saveOffline).not.toHaveBeenCalled();
  });

  it('queues the edit offline only when the network failed', async () => {
    const deps = fakeDeps({ update: vi.fn().mockRejectedValue(offline) });
    const { result } = await loaded(deps);
    await act(async () => {
      await result.current.save({ notes: 'Pays on Fridays' });
    });
    expect(deps.saveOffline).toHaveBeenCalledWith('c1', { notes: 'Pays on Fridays' });
    expect(deps.savedOffline).toHaveBeenCalledOnce();
    expect(result.current.page?.customer.notes).toBe('Pays on Fridays');
  });

  it.each([
    [
      refused({ error: 'KRA PIN looks wrong - expected e.g. P051234567X' }),
      'KRA PIN looks wrong - expected e.g. P051234567X',
    ],
    [refused({ message: 'Phone is taken' }), 'Phone is taken'],
    [refused(null), "Couldn't save. Please try again."],
    [new Error(''), "Couldn't save. Please try again."],
  ])('reports a refused save and queues nothing (%#)', async (err, text) => {
    const deps = fakeDeps({ update: vi.fn().mockRejectedValue(err) });
    const { result } = await loaded(deps);
    let outcome;
    await act(async () => {
      outcome = await result.current.save({ first_name: 'Zed' });
    });
    expect(outcome).toEqual({ ok: false, error: text });
    expect(deps.saveOffline).not.toHaveBeenCalled();
    expect(result.current.page?.customer.first_name).toBe('Amina');
  });
});
