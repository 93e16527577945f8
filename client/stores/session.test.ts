import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../services/api/http';
import type { PermissionKey } from '../services/records/staff';
import { createAuthStore, INVALID_SESSION_MESSAGE, queuedLogoutMessage, type SessionDeps } from './session';
import { OWNER_KEY, PARKED_PREFIX, type QueuedWrite } from './shopData';

const SHOP_A = { _id: 'a'.repeat(24), store_name: 'Duka A', first_name: 'Amina' };
const SHOP_B = { _id: 'b'.repeat(24), store_name: 'Duka B', first_name: 'Baraka' };

function memoryStorage(initial: Record<string, string> = {}) {
  const map = new Map(Object.entries(initial));
  return {
    map,
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
  };
}

function httpError(status: number): ApiError {
  return new ApiError(
    'failed',
    'ERR_BAD_RESPONSE',
    { method: 'GET', url: '/sellers/me', headers: {} },
    {
      status,
      data: {},
      headers: new Headers(),
    },
  );
}

function sale(n: number): QueuedWrite {
  return { id: `m${n}`, table: 'orders', op: 'upsert', row: { _id: `o${n}`, order_number: `OFF-${n}` } };
}

function fakes(storageInit: Record<string, string> = {}) {
  const log: string[] = [];
  let outbox: QueuedWrite[] = [];
  let onUnauthorized: (() => void) | null = null;
  const storage = memoryStorage(storageInit);
  const deps: SessionDeps = {
    storage,
    startSync: async () => void log.push('startSync'),
    stopSync: async () => void log.push('stopSync'),
    clearAllTables: async () => void log.push('clearAllTables'),
    clearOutbox: async () => {
      log.push('clearOutbox');
      outbox = [];
    },
    clearSyncMeta: async () => void log.push('clearSyncMeta'),
    hydrateOutbox: async () => {},
    outboxSnapshot: () => [...outbox],
    enqueue: async (w) => {
      log.push(`enqueue ${w.id}`);
      outbox = [...outbox.filter((e) => e.id !== w.id), w];
    },
    unregisterPush: async () => void log.push('unregisterPush'),
    login: async () => ({ data: { challenge_id: 'c1' } }),
    register: async () => ({ data: { token: 'tok-new', seller: SHOP_A } }),
    getProfile: vi.fn(async () => ({ data: SHOP_A })),
    setOnUnauthorized: (cb) => (onUnauthorized = cb),
    getToken: async () => storage.getItem('auth_token'),
    getBaseURL: () => 'http://svc/api/v1',
  };
  return {
    deps,
    log,
    storage,
    queue: (...writes: QueuedWrite[]) => (outbox = [...outbox, ...writes]),
    outbox: () => outbox,
    expire: () => onUnauthorized?.(),
  };
}

const stored = (seller: object, extra: Record<string, string> = {}) => ({
  auth_token: 'tok-1',
  seller_data: JSON.stringify(seller),
  ...extra,
});

describe('start-up restoration', () => {
  it('without a stored session only becomes ready', async () => {
    const f = fakes();
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isReady: true, isAuthenticated: false });
    expect(f.log).toEqual([]);
  });

  it('without a network opens from the cached seller record', async () => {
    const f = fakes(stored(SHOP_A));
    f.deps.getProfile = async () => {
      throw new ApiError('Network Error', 'ERR_NETWORK', { method: 'GET', url: '/sellers/me', headers: {} });
    };
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isReady: true, isAuthenticated: true, token: 'tok-1' });
    expect(store.getState().seller?.store_name).toBe('Duka A');
    expect(f.log).toEqual(['startSync']);
  });

  it('opens at once while the profile check is still waiting for the service', async () => {
    const f = fakes(stored(SHOP_A));
    let answer: (v: { data: unknown }) => void = () => undefined;
    f.deps.getProfile = () => new Promise((resolve) => (answer = resolve));
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    expect(store.getState()).toMatchObject({ isReady: true, isAuthenticated: true });
    answer({ data: { ...SHOP_A, store_name: 'Duka A Ltd' } });
    await vi.waitFor(() => expect(store.getState().seller?.store_name).toBe('Duka A Ltd'));
  });

  it('stores the fresh profile when the service answers', async () => {
    const f = fakes(stored(SHOP_A));
    f.deps.getProfile = async () => ({ data: { ...SHOP_A, store_name: 'Duka A Ltd' } });
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    await vi.waitFor(() => expect(store.getState().seller?.store_name).toBe('Duka A Ltd'));
    expect(JSON.parse(f.storage.getItem('seller_data') ?? '{}')).toMatchObject({ store_name: 'Duka A Ltd' });
  });

  it('a 401 at the profile check signs out, stops sync and keeps the queued sales', async () => {
    const f = fakes(stored(SHOP_A, { staff_data: JSON.stringify({ permissions: [] }) }));
    f.queue(sale(1));
    f.deps.getProfile = async () => {
      throw httpError(401);
    };
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    await vi.waitFor(() => expect(store.getState().isAuthenticated).toBe(false));
    expect(store.getState()).toMatchObject({
      isReady: true,
      isAuthenticated: false,
      token: null,
      isStaff: false,
    });
    expect(['auth_token', 'seller_data', 'staff_data'].map((k) => f.storage.getItem(k))).toEqual([
      null,
      null,
      null,
    ]);
    expect(f.log).toEqual(['startSync', 'unregisterPush', 'stopSync']);
    expect(f.outbox()).toHaveLength(1);
    expect(f.storage.getItem(OWNER_KEY)).toBe(SHOP_A._id);
  });
});

describe('opening a session', () => {
  it('hands the device code of every session reply to the sync layer before sync starts', async () => {
    const f = fakes();
    f.deps.setDeviceCode = async (code) => void f.log.push(`device ${String(code)}`);
    f.deps.register = async () => ({ data: { token: 'tok-r', seller: SHOP_A, device_code: 'R2' } });
    const store = createAuthStore(f.deps);
    await store.getState().completeLogin({ token: 'tok-2', seller: SHOP_A, device_code: '7K' });
    await store.getState().loginAsStaff('tok-3', { first_name: 'Wanjiru' }, SHOP_A, 'S1');
    await store.getState().register({} as never);
    expect(f.log.filter((l) => l.startsWith('device') || l === 'startSync')).toEqual([
      'device 7K',
      'startSync',
      'device S1',
      'startSync',
      'device R2',
      'startSync',
    ]);
  });

  it('stores the keys, starts sync, and keeps staff data only for staff', async () => {
    const f = fakes({ staff_data: '{"stale":true}' });
    const store = createAuthStore(f.deps);
    await store.getState().completeLogin({ token: 'tok-2', seller: SHOP_A, staff: null });
    expect(store.getState()).toMatchObject({ isAuthenticated: true, isStaff: false, isLoading: false });
    expect(f.storage.getItem('staff_data')).toBeNull();
    expect(f.storage.getItem('auth_token')).toBe('tok-2');
    expect(f.log).toEqual(['startSync']);

    const staffStore = createAuthStore(fakes().deps);
    await staffStore
      .getState()
      .loginAsStaff('tok-3', { first_name: 'Wanjiru', permissions: ['manage_orders'] }, SHOP_A);
    expect(staffStore.getState()).toMatchObject({ isStaff: true, staff: { first_name: 'Wanjiru' } });
  });

  it.each([
    ['no token', { seller: SHOP_A }],
    ['no seller _id', { token: 'tok-x', seller: { store_name: 'x' } }],
  ])('with %s fails and leaves no token stored', async (_name, reply) => {
    const f = fakes({ auth_token: 'tok-x' }); // the register screen stores the token before this call
    const store = createAuthStore(f.deps);
    await expect(store.getState().completeLogin(reply)).rejects.toThrow(INVALID_SESSION_MESSAGE);
    expect(f.storage.getItem('auth_token')).toBeNull();
    expect(store.getState().isAuthenticated).toBe(false);
    expect(f.log).toEqual([]);
  });
});

describe('ending a session', () => {
  it('logout runs its steps strictly in order and discards unsent writes', async () => {
    const f = fakes(stored(SHOP_A));
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    f.queue(sale(1));
    f.log.length = 0;
    let keysAtClear: (string | null)[] = [];
    f.deps.clearSyncMeta = async () => {
      f.log.push('clearSyncMeta');
      keysAtClear = [f.storage.getItem('auth_token')];
    };
    expect(await store.getState().logout()).toBe(true);
    expect(f.log).toEqual(['unregisterPush', 'stopSync', 'clearAllTables', 'clearOutbox', 'clearSyncMeta']);
    expect(keysAtClear).toEqual(['tok-1']);
    expect(f.storage.getItem('auth_token')).toBeNull();
    expect(f.storage.getItem(OWNER_KEY)).toBeNull();
    expect(f.outbox()).toEqual([]);
    expect(store.getState()).toMatchObject({ isAuthenticated: false, seller: null, token: null });
  });

  it('a chosen logout with queued sales asks a second time and keeps the session when refused', async () => {
    const f = fakes(stored(SHOP_A));
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    f.queue(sale(1), sale(2), { id: 'p1', table: 'products', op: 'upsert', row: { _id: 'p' } });
    const confirm = vi.fn(async () => false);
    expect(await store.getState().logout({ confirmDiscard: confirm })).toBe(false);
    expect(confirm).toHaveBeenCalledWith({ sales: 2, total: 3 });
    expect(store.getState().isAuthenticated).toBe(true);
    expect(f.outbox()).toHaveLength(3);

    expect(await store.getState().logout({ confirmDiscard: async () => true })).toBe(true);
    expect(f.outbox()).toEqual([]);
  });

  it('a chosen logout with nothing queued does not ask', async () => {
    const f = fakes(stored(SHOP_A));
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    const confirm = vi.fn(async () => false);
    expect(await store.getState().logout({ confirmDiscard: confirm })).toBe(true);
    expect(confirm).not.toHaveBeenCalled();
  });

  it('an expired token keeps the sales for the same shop, and sets them aside for another', async () => {
    const f = fakes(stored(SHOP_A));
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    f.queue(sale(1), sale(2));
    f.log.length = 0;

    f.expire();
    await vi.waitFor(() => expect(store.getState().isAuthenticated).toBe(false));
    expect(f.log).toEqual(['unregisterPush', 'stopSync']);
    expect(f.outbox()).toHaveLength(2);

    // Another shop signs in on the same till: A's sales leave the outbox, but are not lost.
    await store.getState().completeLogin({ token: 'tok-b', seller: SHOP_B });
    expect(f.log).toEqual([
      'unregisterPush',
      'stopSync',
      'clearAllTables',
      'clearOutbox',
      'clearSyncMeta',
      'startSync',
    ]);
    expect(f.outbox()).toEqual([]);
    expect(JSON.parse(f.storage.getItem(PARKED_PREFIX + SHOP_A._id) ?? '[]')).toHaveLength(2);

    f.expire();
    await vi.waitFor(() => expect(store.getState().isAuthenticated).toBe(false));
    f.log.length = 0;

    // A signs in again: its sales go back into the outbox under their own mutation ids.
    await store.getState().completeLogin({ token: 'tok-a2', seller: SHOP_A });
    expect(f.log).toEqual([
      'clearAllTables',
      'clearOutbox',
      'clearSyncMeta',
      'enqueue m1',
      'enqueue m2',
      'startSync',
    ]);
    expect(f.outbox().map((e) => e.id)).toEqual(['m1', 'm2']);
    expect(f.storage.getItem(PARKED_PREFIX + SHOP_A._id)).toBeNull();
  });

  it('the same shop signing in after an expiry finds its queue untouched', async () => {
    const f = fakes(stored(SHOP_A));
    const store = createAuthStore(f.deps);
    await store.getState().initialize();
    f.queue(sale(1));
    f.expire();
    await vi.waitFor(() => expect(store.getState().isAuthenticated).toBe(false));
    f.log.length = 0;
    await store.getState().completeLogin({ token: 'tok-a2', seller: SHOP_A });
    expect(f.log).toEqual(['startSync']);
    expect(f.outbox()).toEqual([sale(1)]);
  });

  it('a shop that cannot set aside the other shop’s sales is not signed in', async () => {
    const f = fakes({ [OWNER_KEY]: SHOP_A._id });
    f.queue(sale(1));
    const setItem = f.storage.setItem;
    f.storage.setItem = (k, v) => {
      if (k.startsWith(PARKED_PREFIX)) throw new DOMException('full', 'QuotaExceededError');
      setItem(k, v);
    };
    const store = createAuthStore(f.deps);
    await expect(store.getState().completeLogin({ token: 'tok-b', seller: SHOP_B })).rejects.toThrow(
      /another shop/,
    );
    expect(f.outbox()).toHaveLength(1);
    expect(store.getState().isAuthenticated).toBe(false);
    expect(f.storage.getItem('auth_token')).toBeNull();
  });
});

describe('hasPermission', () => {
  const keys: PermissionKey[] = ['manage_orders', 'manage_inventory', 'view_customers', 'manage_staff'];

  it('answers true for every key in an owner session', async () => {
    const store = createAuthStore(fakes().deps);
    await store.getState().completeLogin({ token: 't', seller: SHOP_A });
    expect(keys.map((k) => store.getState().hasPermission(k))).toEqual([true, true, true, true]);
  });

  it('in a staff session answers only for the listed keys, tabs included', async () => {
    const store = createAuthStore(fakes().deps);
    await store.getState().loginAsStaff('t', { permissions: ['manage_orders', 'view_customers'] }, SHOP_A);
    expect(keys.map((k) => store.getState().hasPermission(k))).toEqual([true, false, true, false]);
  });

  it('answers false without a session', () => {
    expect(createAuthStore(fakes().deps).getState().hasPermission('manage_orders')).toBe(false);
  });
});

describe('queuedLogoutMessage', () => {
  it.each([
    [{ sales: 1, total: 1 }, '1 sale recorded offline has not reached the service yet.'],
    [{ sales: 3, total: 3 }, '3 sales recorded offline have not reached the service yet.'],
    [{ sales: 2, total: 3 }, '2 sales recorded offline and 1 other offline change have not reached'],
    [{ sales: 0, total: 2 }, '2 other offline changes have not reached'],
  ])('%o', (queued, start) => {
    expect(queuedLogoutMessage(queued)).toContain(start);
  });
});
