import { describe, expect, it, onTestFinished, vi } from 'vitest';
import { createMemoryBackend } from './keyValue';
import { failingBackend, freshSync, id24, installSharedLocks, storedOutbox } from './__fixtures__/fresh';

const P = id24(7);

describe('outbox', () => {
  it('collapses two writes of one row into the first entry, with the second row', async () => {
    const { backend, data } = failingBackend();
    const sync = await freshSync(backend);
    const first = await sync.enqueueUpsert('products', { _id: P, price: 10 });
    await sync.enqueueUpsert('customers', { _id: id24(1), first_name: 'Amina' });
    const second = await sync.enqueueUpsert('products', { _id: P, stock: 4 });
    expect(second.id).toBe(first.id);
    const list = sync.outboxSnapshot();
    expect(list.map((e) => e.table)).toEqual(['products', 'customers']);
    expect(list[0]?.row).toMatchObject({ _id: P, stock: 4 });
    expect(list[0]?.row).not.toHaveProperty('price');
    expect(storedOutbox(data)).toEqual(list);
    // The local table merges both writes.
    expect(sync.readTable('products')[0]).toMatchObject({ price: 10, stock: 4 });
  });

  it('turns a queued upsert into a delete under the same mutation id', async () => {
    const sync = await freshSync();
    const created = await sync.enqueueUpsert('customers', { _id: P, email: 'a@b.c' });
    const deleted = await sync.enqueueDelete('customers', P);
    expect(sync.outboxSnapshot()).toHaveLength(1);
    expect(deleted).toMatchObject({ id: created.id, op: 'delete', tries: 0 });
    expect(deleted.row).toEqual({
      _id: P,
      deleted_at: deleted.row.updated_at,
      updated_at: deleted.row.updated_at,
    });
    expect(sync.readTable('customers')).toEqual([]);
  });

  it('queues a write to a row whose entry was sent as a new entry behind it', async () => {
    const sync = await freshSync();
    const sent = await sync.enqueueUpsert('products', { _id: P, price: 10 });
    await sync.markSent([sent.id]);
    const next = await sync.enqueueUpsert('products', { _id: P, price: 12 });
    const again = await sync.enqueueUpsert('products', { _id: P, price: 13 });
    expect(next.id).not.toBe(sent.id);
    expect(again.id).toBe(next.id);
    expect(sync.outboxSnapshot().map((e) => [e.id, e.row.price])).toEqual([
      [sent.id, 10],
      [next.id, 13],
    ]);
  });

  it('settles a pass in one write and marks the next batch sent, which then absorbs no newer write', async () => {
    const backend = createMemoryBackend();
    const sync = await freshSync(backend);
    const [a, b, c] = await Promise.all(
      [1, 2, 3].map((n) => sync.enqueueUpsert('products', { _id: id24(n), price: n })),
    );
    const writes = vi.spyOn(backend, 'write');
    await sync.settleBatch([a?.id ?? ''], [c?.id ?? ''], 'busy', 1);
    expect(writes).toHaveBeenCalledTimes(1);
    expect(sync.outboxSnapshot().map((e) => [e.id, e.tries, e.sent_at !== undefined])).toEqual([
      [b?.id, 0, true],
      [c?.id, 1, false],
    ]);
    const later = await sync.enqueueUpsert('products', { _id: id24(2), price: 20 });
    expect(later.id).not.toBe(b?.id);
    // A restart reads the same marks back.
    const again = await freshSync(backend);
    await again.hydrateOutbox();
    expect(again.outboxSnapshot().map((e) => e.sent_at !== undefined)).toEqual([true, false, false]);
  });

  it('rejects and leaves no trace when the outbox cannot be stored', async () => {
    const { backend, state } = failingBackend();
    const sync = await freshSync(backend);
    await sync.hydrateOutbox();
    state.failWrites = true;
    const seen = vi.fn();
    sync.subscribeOutbox(seen);
    await expect(sync.enqueueUpsert('orders', { _id: P, total: 100 })).rejects.toBeInstanceOf(
      sync.OutboxStorageError,
    );
    expect(sync.outboxSize()).toBe(0);
    expect(sync.readTable('orders')).toEqual([]);
    expect(seen).not.toHaveBeenCalled();
  });

  it('hydrates once, dropping malformed entries', async () => {
    const good = {
      id: 'm1',
      table: 'orders',
      op: 'upsert',
      row: { _id: P },
      client_time: 'x',
      tries: 0,
      enqueued_at: 1,
    };
    const backend = createMemoryBackend({
      'tendora.sync.outbox': JSON.stringify([
        good,
        { ...good, id: 'm2', row: undefined },
        { ...good, id: '' },
      ]),
    });
    const sync = await freshSync(backend);
    await sync.hydrateOutbox();
    expect(sync.outboxSnapshot().map((e) => e.id)).toEqual(['m1']);
  });

  it('shows queued writes in their tables after a restart that lost the table write', async () => {
    const entry = (id: string, row: object) => ({
      id,
      table: 'orders',
      op: 'upsert',
      row,
      client_time: 'x',
      tries: 0,
      enqueued_at: 1,
    });
    const backend = createMemoryBackend({
      'tendora.sync.outbox': JSON.stringify([
        entry('m1', { _id: P, total: 100, updated_at: '2024-01-01T00:00:00Z' }),
        entry('m2', { _id: id24(2), total: 5, updated_at: '2024-01-01T00:00:00Z' }),
      ]),
      'tendora.sync.table.orders': JSON.stringify({
        rows: [{ _id: id24(2), total: 6, updated_at: '2024-02-01T00:00:00Z' }],
      }),
    });
    const sync = await freshSync(backend);
    await sync.hydrateOutbox();
    expect(sync.getTableStore('orders').getSnapshot().rows.get(P)?.total).toBe(100);
    // A newer version already in the table stays.
    expect(sync.getTableStore('orders').getSnapshot().rows.get(id24(2))?.total).toBe(6);
  });

  it('does not read the stored list again after clearOutbox', async () => {
    const backend = createMemoryBackend();
    const sync = await freshSync(backend);
    await sync.clearOutbox();
    const get = vi.spyOn(backend, 'get');
    const scan = vi.spyOn(backend, 'scan');
    await backend.set(
      'tendora.sync.outbox',
      JSON.stringify([{ id: 'x', table: 'orders', op: 'upsert', row: { _id: P } }]),
    );
    await sync.hydrateOutbox();
    expect(get).not.toHaveBeenCalled();
    expect(scan).not.toHaveBeenCalled();
    expect(sync.outboxSize()).toBe(0);
  });

  it('neither writes nor notifies for an empty id list', async () => {
    const { backend, state } = failingBackend();
    const sync = await freshSync(backend);
    await sync.enqueueUpsert('orders', { _id: P });
    const writes = state.writes.length;
    const seen = vi.fn();
    sync.subscribeOutbox(seen);
    await sync.removeByIds([]);
    await sync.markFailed([], 'x');
    expect(state.writes.length).toBe(writes);
    expect(seen).not.toHaveBeenCalled();
  });

  it('counts failures per entry and removes entries by mutation id', async () => {
    const sync = await freshSync();
    const a = await sync.enqueueUpsert('orders', { _id: id24(1) });
    const b = await sync.enqueueUpsert('orders', { _id: id24(2) });
    await sync.markFailed([a.id], 'HTTP 500');
    await sync.markFailed([a.id], 'timeout');
    expect(sync.outboxSnapshot()[0]).toMatchObject({ tries: 2, last_error: 'timeout' });
    await sync.removeByIds([a.id]);
    expect(sync.outboxSnapshot().map((e) => e.id)).toEqual([b.id]);
  });

  it('mints time-ordered mutation ids', async () => {
    const sync = await freshSync();
    const id = sync.mintId(1_700_000_000_000);
    expect(id).toMatch(/^[0-9a-z]{9}-[0-9a-z]{16}$/);
    expect(id.slice(0, 9)).toBe((1_700_000_000_000).toString(36).padStart(9, '0'));
    expect(sync.mintId(1_700_000_000_001) > id).toBe(true);
  });
});

describe('two tabs', () => {
  it("never overwrite each other's queued writes", async () => {
    const uninstall = installSharedLocks();
    onTestFinished(uninstall);
    const backend = createMemoryBackend();
    const tabA = await freshSync(backend);
    const tabB = await freshSync(backend);
    await Promise.all([
      ...[1, 2, 3].map((n) => tabA.enqueueUpsert('orders', { _id: id24(n) })),
      ...[4, 5, 6].map((n) => tabB.enqueueUpsert('orders', { _id: id24(n) })),
    ]);
    const ids = (storedOutbox(backend.data) as { row: { _id: string } }[])
      .map((e) => parseInt(e.row._id, 16))
      .sort();
    expect(ids).toEqual([1, 2, 3, 4, 5, 6]);
  });
});
