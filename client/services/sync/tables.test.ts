import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryBackend } from './keyValue';
import { COMPACT_AFTER, mergePacks } from './tables';
import {
  failingBackend,
  freshSync,
  id24,
  storedOutbox,
  storedRows,
  type SyncModule,
} from './__fixtures__/fresh';
import wholeTableLayout from './__fixtures__/whole-table-layout.json';

const A = id24(1);
const B = id24(2);

describe('applyRows', () => {
  let sync: SyncModule;
  beforeEach(async () => {
    sync = await freshSync();
  });

  it.each([
    ['same updated_at replaces', '2024-01-02T00:00:00Z', 'new'],
    ['newer updated_at replaces', '2024-01-03T00:00:00Z', 'new'],
    ['older updated_at is dropped', '2024-01-01T00:00:00Z', 'old'],
    ['missing updated_at is dropped when the cached row has one', undefined, 'old'],
  ])('%s', (_case, updatedAt, expected) => {
    const store = sync.getTableStore('products');
    store.applyRows([{ _id: A, updated_at: '2024-01-02T00:00:00Z', title: 'old' }]);
    store.applyRows([{ _id: A, updated_at: updatedAt, title: 'new' }]);
    expect(store.getSnapshot().rows.get(A)?.title).toBe(expected);
  });

  it('takes the row it already holds as no change: no new snapshot and nothing to store', async () => {
    vi.useFakeTimers();
    const { backend, state } = failingBackend();
    sync = await freshSync(backend);
    const store = sync.getTableStore('orders');
    const row = { _id: A, total: 5, updated_at: '2024-01-02T00:00:00Z' };
    store.applyRows([row]);
    await vi.advanceTimersByTimeAsync(200);
    await store.settled();
    const before = store.getSnapshot();
    state.writes.length = 0;
    expect(store.applyRows([{ ...row }])).toBe(false);
    await vi.advanceTimersByTimeAsync(200);
    expect(store.getSnapshot()).toBe(before);
    expect(state.writes).toEqual([]);
    vi.useRealTimers();
  });

  it('changes nothing for rows without _id, an empty list or a tombstone of an unknown id', () => {
    const store = sync.getTableStore('orders');
    const before = store.getSnapshot();
    expect(store.applyRows([])).toBe(false);
    expect(store.applyRows([{ title: 'no id' }, { _id: B, deleted_at: '2024-01-01T00:00:00Z' }])).toBe(false);
    expect(store.getSnapshot()).toBe(before);
  });

  it('removes a cached row on a tombstone and replaces the snapshot once per call', () => {
    const store = sync.getTableStore('orders');
    const seen = vi.fn();
    store.subscribe(seen);
    expect(store.applyRows([{ _id: A }, { _id: B }])).toBe(true);
    const first = store.getSnapshot();
    expect(store.applyRows([{ _id: A, deleted_at: '2024-01-01T00:00:00Z' }])).toBe(true);
    expect([...store.getSnapshot().rows.keys()]).toEqual([B]);
    expect(first.rows.size).toBe(2);
    expect(seen).toHaveBeenCalledTimes(2);
  });
});

describe('applyLocal', () => {
  it('merges the sent fields over the cached row, whatever its updated_at', async () => {
    const sync = await freshSync();
    const store = sync.getTableStore('products');
    store.applyRows([{ _id: A, title: 'Soap', price: 50, stock: 3, updated_at: '2030-01-01T00:00:00Z' }]);
    store.applyLocal('upsert', { _id: A, price: 55 });
    expect(store.getSnapshot().rows.get(A)).toEqual({
      _id: A,
      title: 'Soap',
      price: 55,
      stock: 3,
      updated_at: '2030-01-01T00:00:00Z',
    });
    store.applyLocal('delete', { _id: A });
    expect(store.getSnapshot().rows.has(A)).toBe(false);
  });

  it('still reaches every listener when one throws', async () => {
    const sync = await freshSync();
    const store = sync.getTableStore('customers');
    const second = vi.fn();
    store.subscribe(() => {
      throw new Error('broken screen');
    });
    store.subscribe(second);
    store.applyLocal('upsert', { _id: A });
    expect(second).toHaveBeenCalledOnce();
  });
});

describe('hydration', () => {
  it('loads stored rows, skipping entries without _id', async () => {
    const backend = createMemoryBackend({
      'tendora.sync.table.products': JSON.stringify({ rows: [{ _id: A }, { title: 'x' }] }),
      'tendora.sync.table.orders': '{broken',
    });
    const sync = await freshSync(backend);
    await sync.hydrateAll();
    expect(sync.readTable('products')).toEqual([{ _id: A }]);
    expect(sync.getTableStore('products').getSnapshot().version).toBe(1);
    expect(sync.readTable('orders')).toEqual([]);
    expect(sync.getTableStore('orders').getSnapshot().version).toBe(1);
  });

  it('keeps a pull that lands during the read, and the stored version of that row does not overwrite it', async () => {
    let release: () => void = () => undefined;
    const inner = createMemoryBackend({
      'tendora.sync.table.products': JSON.stringify({
        rows: [
          { _id: A, title: 'stored', updated_at: '2024-01-01T00:00:00Z' },
          { _id: B, title: 'only stored' },
        ],
      }),
    });
    const slow = {
      ...inner,
      get: async (key: string) => {
        await new Promise<void>((resolve) => (release = resolve));
        return inner.get(key);
      },
    };
    const sync = await freshSync(slow);
    const store = sync.getTableStore('products');
    const hydrating = store.hydrate();
    await Promise.resolve();
    store.applyRows([{ _id: A, title: 'pulled', updated_at: '2024-02-01T00:00:00Z' }]);
    release();
    await hydrating;
    expect(store.getSnapshot().rows.get(A)?.title).toBe('pulled');
    // A write before the read must not cost the rest of the stored table.
    expect(store.getSnapshot().rows.get(B)?.title).toBe('only stored');
  });

  it('packs many loose rows, keeps later writes and deletions across starts', async () => {
    const initial: Record<string, string> = {};
    for (let i = 0; i < COMPACT_AFTER + 10; i += 1)
      initial[`tendora.sync.table.orders/${id24(i)}`] = JSON.stringify({ _id: id24(i), total: i });
    const backend = createMemoryBackend(initial);
    let sync = await freshSync(backend);
    await sync.hydrateAll();
    await sync.getTableStore('orders').settled();
    expect(storedRows(backend.data, 'orders').size).toBe(0);
    expect([...backend.data.keys()].filter((k) => k.startsWith('tendora.sync.packs.orders/')).length).toBe(1);

    // A deleted packed row leaves a record saying so; an edit lands as a loose record over the pack.
    vi.useFakeTimers();
    const store = sync.getTableStore('orders');
    store.applyLocal('delete', { _id: id24(3) });
    store.applyLocal('upsert', { _id: id24(4), total: 400 });
    await vi.advanceTimersByTimeAsync(200);
    await store.settled();
    vi.useRealTimers();
    await sync.enqueueDelete('orders', id24(5));

    sync = await freshSync(backend);
    await sync.hydrateAll();
    const rows = sync.getTableStore('orders').getSnapshot().rows;
    expect(rows.size).toBe(COMPACT_AFTER + 8);
    expect([rows.has(id24(3)), rows.has(id24(5)), rows.get(id24(4))?.total]).toEqual([false, false, 400]);

    await sync.clearAllTables();
    sync = await freshSync(backend);
    await sync.hydrateAll();
    expect(sync.readTable('orders')).toEqual([]);
  });

  it('packing rewrites only the packs its records touch and reads the earlier layout', () => {
    const C = id24(3);
    const D = id24(4);
    const rowsOf = (text: string | null | undefined) =>
      (JSON.parse(text ?? '[]') as { _id?: string; total?: number }[]).filter((row) => row._id);
    // Rows only, as packs were first stored.
    const earlier = JSON.stringify([
      { _id: A, total: 1 },
      { _id: B, total: 2 },
    ]);
    const [converted] = mergePacks(
      [earlier],
      [JSON.stringify({ _id: A, deleted_at: '2024-01-01T00:00:00Z' }), JSON.stringify({ _id: B, total: 20 })],
    );
    expect(rowsOf(converted)).toEqual([{ _id: B, total: 20 }]);

    const untouched = mergePacks([], [JSON.stringify({ _id: C, total: 3 })])[0] ?? '';
    // A pretty-printed record must not break the one-row-per-line layout.
    const made = mergePacks(
      [untouched, converted ?? ''],
      [JSON.stringify({ _id: B, total: 21 }), JSON.stringify({ _id: D, total: 4 }, null, 2)],
    );
    expect(made[0]).toBeNull();
    expect(rowsOf(made[1])).toEqual([
      { _id: B, total: 21 },
      { _id: D, total: 4 },
    ]);
    expect(mergePacks([made[1] ?? ''], [JSON.stringify({ _id: D, total: 5 })]).map(rowsOf)).toEqual([
      [
        { _id: B, total: 21 },
        { _id: D, total: 5 },
      ],
    ]);
  });

  it('does not load rows deleted before the read finished', async () => {
    const backend = createMemoryBackend({
      'tendora.sync.table.customers': JSON.stringify({ rows: [{ _id: A }, { _id: B }] }),
    });
    const sync = await freshSync(backend);
    const store = sync.getTableStore('customers');
    const hydrating = store.hydrate();
    store.applyLocal('delete', { _id: A });
    await hydrating;
    expect([...store.getSnapshot().rows.keys()]).toEqual([B]);
  });
});

describe('persistence', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('writes a burst of changes once per table, 200 ms after the first', async () => {
    const { backend, state, data } = failingBackend();
    const sync = await freshSync(backend);
    const store = sync.getTableStore('orders');
    for (let i = 0; i < 50; i += 1) store.applyLocal('upsert', { _id: id24(i), total: i });
    await vi.advanceTimersByTimeAsync(199);
    expect(state.writes).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await store.settled();
    expect(state.transactions).toBe(1);
    expect(storedRows(data, 'orders').size).toBe(50);
    // A later change stores that row alone, not the table.
    state.writes.length = 0;
    store.applyLocal('upsert', { _id: id24(7), total: 70 });
    store.applyLocal('delete', { _id: id24(8) });
    await vi.advanceTimersByTimeAsync(200);
    await store.settled();
    expect(state.writes).toEqual([`tendora.sync.table.orders/${id24(7)}`]);
    expect(storedRows(data, 'orders').size).toBe(49);
  });

  it('writes the rows of a failed write with the next one', async () => {
    const { backend, state, data } = failingBackend();
    const sync = await freshSync(backend);
    const store = sync.getTableStore('products');
    state.failWrites = true;
    store.applyLocal('upsert', { _id: A });
    await vi.advanceTimersByTimeAsync(200);
    state.failWrites = false;
    store.applyLocal('upsert', { _id: B });
    await vi.advanceTimersByTimeAsync(200);
    await store.settled();
    expect([...storedRows(data, 'products').keys()].sort()).toEqual([A, B]);
  });

  it('clearAllTables cancels a pending write, removes the stored tables and moves the generation', async () => {
    const { backend, data } = failingBackend({
      'tendora.sync.table.orders': JSON.stringify({ rows: [{ _id: B }] }),
    });
    const sync = await freshSync(backend);
    await sync.hydrateAll();
    sync.getTableStore('orders').applyLocal('upsert', { _id: A });
    const generation = sync.getCacheGeneration();
    await sync.clearAllTables();
    await vi.advanceTimersByTimeAsync(500);
    expect(sync.getCacheGeneration()).toBe(generation + 1);
    expect(sync.readTable('orders')).toEqual([]);
    expect(data.has('tendora.sync.table.orders')).toBe(false);
  });
});

describe('cached reads', () => {
  let sync: SyncModule;
  beforeEach(async () => {
    sync = await freshSync();
    sync.getTableStore('orders').applyRows([
      { _id: id24(1), status: 'canceled', created_at: '2024-01-01T00:00:00Z', payment: { status: 'paid' } },
      {
        _id: id24(2),
        status: 'cancelled',
        created_at: '2024-01-03T00:00:00Z',
        fulfillment_status: 'fulfilled',
      },
      { _id: id24(3), status: 'pending', updated_at: '2024-01-02T00:00:00Z', payment: { status: 'pending' } },
      { _id: id24(4), status: 'archived', created_at: 'not a time' },
    ]);
  });

  it.each([
    ['open', [3]],
    ['unfulfilled', [3, 1, 4]],
    ['unpaid', [3]],
    ['all', [2, 3, 1, 4]],
  ])('cachedOrders(%s) filters and sorts newest first', (filter, expected) => {
    expect(sync.cachedOrders(filter).map((o) => parseInt(o._id, 16))).toEqual(expected);
  });

  it('cachedCustomers trims the query and ignores letter case', () => {
    sync.getTableStore('customers').applyRows([
      { _id: A, first_name: 'Amina', last_name: 'wanjiku' },
      { _id: B, email: 'otieno@example.com' },
    ]);
    expect(sync.cachedCustomers('  WAN ').map((c) => c._id)).toEqual([A]);
    expect(sync.cachedCustomers('')).toHaveLength(2);
  });

  it('cachedProducts keeps one status, or all', () => {
    sync.getTableStore('products').applyRows([
      { _id: A, status: 'active' },
      { _id: B, status: 'draft' },
    ]);
    expect(sync.cachedProducts('draft').map((p) => p._id)).toEqual([B]);
    expect(sync.cachedProducts('all')).toHaveLength(2);
    expect(sync.cachedProducts('')).toHaveLength(2);
  });
});

describe('offline-mode switch', () => {
  it('keeps a choice made before the stored value was read', async () => {
    const sync = await freshSync(createMemoryBackend({ 'tendora.sync.forced_offline': 'false' }));
    const reading = sync.ensureForcedOfflineHydrated();
    sync.setForcedOffline(true);
    await reading;
    expect(sync.isForcedOffline()).toBe(true);
  });

  it.each([
    ['true', true],
    ['"true"', false],
    ['1', false],
  ])('reads the stored value %s as %s', async (text, expected) => {
    const sync = await freshSync(createMemoryBackend({ 'tendora.sync.forced_offline': text }));
    await sync.ensureForcedOfflineHydrated();
    expect(sync.isForcedOffline()).toBe(expected);
  });
});

describe('moving whole-table values into row records', () => {
  const layout = wholeTableLayout as Record<string, string>;

  it('keeps every row and every queued write, and moves them only once', async () => {
    const { backend, data } = failingBackend(layout);
    const sync = await freshSync(backend);
    await sync.hydrateOutbox();
    const queued = sync.outboxSnapshot();
    expect(queued.map((e) => [e.id, e.tries])).toEqual([
      ['m4k2qz9ab-0123456789abcdef', 2],
      ['m4k2r1xcd-fedcba9876543210', 0],
    ]);
    expect(
      sync
        .readTable('orders')
        .map((r) => r.order_number)
        .sort(),
    ).toEqual(['OFF-M4K2QZ', 'TND-1001']);
    expect(data.has('tendora.sync.table.orders')).toBe(false);
    expect(data.has('tendora.sync.outbox')).toBe(false);
    expect(storedOutbox(data)).toEqual(queued);
    expect([...storedRows(data, 'products').keys()]).toEqual(['000000000000000000000c01']);

    const again = await freshSync(createMemoryBackend(Object.fromEntries(data)));
    await again.hydrateOutbox();
    expect(again.outboxSnapshot()).toEqual(queued);
    expect(again.readTable('orders')).toHaveLength(2);
    expect(await again.storage.get(again.KEYS.meta)).toEqual({ lastPulledAt: '2025-03-01T08:59:00.000Z' });
  });

  it('leaves the old values in place when the move cannot be stored', async () => {
    const { backend, state, data } = failingBackend(layout);
    state.failWrites = true;
    const sync = await freshSync(backend);
    await sync.hydrateOutbox();
    expect(sync.outboxSize()).toBe(2);
    expect(sync.readTable('orders')).toHaveLength(2);
    expect(data.get('tendora.sync.outbox')).toBe(layout['tendora.sync.outbox']);
    expect(data.get('tendora.sync.table.orders')).toBe(layout['tendora.sync.table.orders']);
  });
});
