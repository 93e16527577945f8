import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createMemoryBackend, type KeyValueBackend } from './keyValue';
import { HINT_PULL_SPACING_MS } from './engine';
import {
  BASE,
  fakeService,
  streamedBody,
  type FakeServiceRoutes,
  type WireMutation,
} from './__fixtures__/fakeService';
import { freshSync, id24, type SyncModule } from './__fixtures__/fresh';

vi.mock('../host/notify', () => ({ notify: vi.fn(() => Promise.resolve()) }));

async function settle(): Promise<void> {
  for (let i = 0; i < 5; i += 1) await vi.advanceTimersByTimeAsync(1);
}

async function started(
  routes: FakeServiceRoutes = {},
  { backend = createMemoryBackend(), EventSource = null as SyncModule extends never ? never : unknown } = {},
) {
  const sync = await freshSync(backend as KeyValueBackend);
  const service = fakeService(routes);
  const { notify } = await import('../host/notify');
  vi.mocked(notify).mockClear();
  return {
    sync,
    service,
    notify: vi.mocked(notify),
    start: async () => {
      await sync.startSync({
        getToken: () => Promise.resolve('tok.en'),
        getBaseURL: () => BASE,
        fetch: service.fetch,
        EventSource: EventSource as never,
      });
      await settle();
    },
  };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('pull', () => {
  it('walks the cursor pages with the same since, applies rows and stores the last server time', async () => {
    const backend = createMemoryBackend({
      'tendora.sync.meta': JSON.stringify({ lastPulledAt: 'T1' }),
      'tendora.sync.table.orders': JSON.stringify({ rows: [{ _id: id24(9) }] }),
    });
    const pages: Record<string, unknown> = {
      '': { changes: { products: [{ _id: id24(1) }] }, server_time: 'T2', has_more: true, next_cursor: 'c1' },
      c1: {
        changes: { customers: [{ _id: id24(2) }], bogus: [{ _id: id24(3) }] },
        server_time: 'T3',
        has_more: false,
      },
    };
    const t = await started(
      { pull: (url) => ({ status: 200, body: pages[url.searchParams.get('cursor') ?? ''] }) },
      { backend },
    );
    await t.start();
    expect(t.service.pulls.map((u) => [u.searchParams.get('since'), u.searchParams.get('cursor')])).toEqual([
      ['T1', null],
      ['T1', 'c1'],
    ]);
    expect(t.service.requestHeaders[0]).toMatchObject({ Authorization: 'Bearer tok.en' });
    expect(t.sync.readTable('products')).toHaveLength(1);
    expect(t.sync.readTable('customers')).toHaveLength(1);
    expect(t.sync.getSyncStatus()).toMatchObject({
      lastPulledAt: 'T3',
      online: true,
      syncing: false,
      lastError: null,
    });
    expect(JSON.parse((await backend.get('tendora.sync.meta')) ?? '')).toEqual({ lastPulledAt: 'T3' });
    await t.sync.stopSync();
  });

  it('pulls everything when a stored position has no rows behind it', async () => {
    const backend = createMemoryBackend({ 'tendora.sync.meta': JSON.stringify({ lastPulledAt: 'T1' }) });
    const t = await started({}, { backend });
    await t.start();
    expect(t.service.pulls[0]?.searchParams.has('since')).toBe(false);
    await t.sync.stopSync();
  });

  it('stops after 100 pages and stores the position of the 100th', async () => {
    const t = await started({
      pull: (url) => {
        const n = Number(url.searchParams.get('cursor') ?? '0');
        return {
          status: 200,
          body: { changes: {}, server_time: `T${n}`, has_more: true, next_cursor: String(n + 1) },
        };
      },
    });
    await t.start();
    expect(t.service.pulls).toHaveLength(100);
    expect(t.sync.getSyncStatus().lastPulledAt).toBe('T99');
    await t.sync.stopSync();
  });

  it.each([
    [401, { online: true, lastError: 'unauthorized' }],
    [500, { online: false, lastError: 'pull HTTP 500' }],
  ])('answered %s publishes %o and keeps the position', async (status, expected) => {
    const backend = createMemoryBackend({
      'tendora.sync.meta': JSON.stringify({ lastPulledAt: 'T1' }),
      'tendora.sync.table.orders': JSON.stringify({ rows: [{ _id: id24(9) }] }),
    });
    const t = await started({ pull: () => ({ status }) }, { backend });
    await t.start();
    expect(t.sync.getSyncStatus()).toMatchObject({ ...expected, syncing: false, lastPulledAt: 'T1' });
    await t.sync.stopSync();
  });

  it('keeps the rows of earlier pages when a later page fails, without moving the position', async () => {
    const t = await started({
      pull: (url) =>
        url.searchParams.get('cursor')
          ? { status: 503 }
          : {
              status: 200,
              body: {
                changes: { orders: [{ _id: id24(1) }] },
                server_time: 'T2',
                has_more: true,
                next_cursor: 'c',
              },
            },
    });
    await t.start();
    expect(t.sync.readTable('orders')).toHaveLength(1);
    expect(t.sync.getSyncStatus()).toMatchObject({
      lastPulledAt: null,
      online: false,
      lastError: 'pull HTTP 503',
    });
    await t.sync.stopSync();
  });

  it('a logout during a pull discards its late reply', async () => {
    let answer: (reply: { status: number; body: unknown }) => void = () => undefined;
    const t = await started({ pull: () => new Promise((resolve) => (answer = resolve)) });
    await t.start();
    expect(t.sync.getSyncStatus().syncing).toBe(true);
    const stopping = t.sync.stopSync();
    answer({ status: 200, body: { changes: { orders: [{ _id: id24(1) }] }, server_time: 'T9' } });
    await stopping;
    await settle();
    expect(t.sync.readTable('orders')).toEqual([]);
    expect(t.sync.getSyncStatus()).toMatchObject({ syncing: false, lastPulledAt: null });
  });

  it('sends nothing on refreshNow while offline mode is on', async () => {
    const t = await started();
    t.sync.setForcedOffline(true);
    await t.start();
    const before = t.sync.getSyncStatus();
    await t.sync.refreshNow();
    expect(t.service.fetch).not.toHaveBeenCalled();
    expect(t.sync.getSyncStatus()).toBe(before);
    await t.sync.stopSync();
  });
});

describe('push', () => {
  const results = (list: WireMutation[], statuses: Record<number, Record<string, unknown> | undefined>) => ({
    status: 200,
    body: {
      results: list.flatMap((m, i) => {
        const r = statuses[i];
        return r ? [{ id: m.id, ...r }] : [];
      }),
    },
  });

  it('applies each verdict: confirmations go, a refused sale stays marked, failures and silences stay queued', async () => {
    const sold = id24(1);
    const verdicts: Record<number, Record<string, unknown> | undefined> = {
      1: { status: 'ok', server_row: { _id: id24(100), updated_at: '2099-01-01T00:00:00Z', total: 5 } },
      2: { status: 'ok' },
      3: { status: 'dedup' },
      4: { status: 'rejected', reason: 'unknown product' },
      5: { status: 'error', reason: 'busy' },
      // 6: no result at all
    };
    const t = await started({
      push: (list) => ({
        status: 200,
        body: {
          results: list.flatMap((m) => {
            const v = verdicts[m.row.total as number];
            return v ? [{ id: m.id, ...v }] : [];
          }),
        },
      }),
    });
    t.sync.setForcedOffline(true);
    await t.start();
    for (let n = 1; n <= 6; n += 1) {
      await t.sync.enqueueUpsert(n === 2 ? 'products' : 'orders', {
        _id: n === 4 ? sold + 'x' : id24(n),
        total: n,
      });
    }
    const queued = t.sync.outboxSnapshot();
    t.sync.setForcedOffline(false);
    await settle();

    expect(t.service.pushes[0]?.map((m) => Object.keys(m).sort())).toEqual(
      Array(6).fill(['client_time', 'id', 'op', 'row', 'table']),
    );
    // Progress sends the rest again at once: the failed one counts a second try, the silent one none.
    expect(t.service.pushes).toHaveLength(2);
    expect(t.sync.outboxSnapshot().map((e) => [e.id, e.tries])).toEqual([
      [queued[4]?.id, 2],
      [queued[5]?.id, 0],
    ]);
    // The service kept the sale under its own id: the device's id goes.
    const orders = t.sync.getTableStore('orders').getSnapshot().rows;
    expect(orders.has(id24(1))).toBe(false);
    expect(orders.get(id24(100))?.total).toBe(5);
    expect(orders.get(sold + 'x')?.sync_rejected_reason).toBe('unknown product');
    expect(t.sync.getSyncStatus()).toMatchObject({ online: true, lastError: 'busy', pending: 2 });
    // One sale (an orders upsert answered ok) reached the service; the dedup answer raises nothing.
    expect(t.notify).toHaveBeenCalledWith(
      'Offline sales synced',
      '1 sale reached the server - its KRA receipt is being generated.',
    );
    await t.sync.stopSync();
  });

  it('announces several synced sales in one notification and clears the error after a lone refusal', async () => {
    const t = await started({
      push: (list) => results(list, { 0: { status: 'ok' }, 1: { status: 'ok' }, 2: { status: 'rejected' } }),
    });
    t.sync.setForcedOffline(true);
    await t.start();
    for (let n = 1; n <= 3; n += 1) await t.sync.enqueueUpsert('orders', { _id: id24(n) });
    t.sync.setForcedOffline(false);
    await settle();
    expect(t.notify).toHaveBeenCalledOnce();
    expect(t.notify.mock.calls[0]?.[1]).toMatch(/^2 sales reached the server/);
    expect(t.sync.getSyncStatus()).toMatchObject({ lastError: null, pending: 0 });
    expect(t.sync.readTable('orders').find((o) => o._id === id24(3))?.sync_rejected_reason).toBe('rejected');
    await t.sync.stopSync();
  });

  it("takes the service's answer to its own push as the row, even when the device stamped it later", async () => {
    let answer: () => void = () => undefined;
    const t = await started({
      push: async (list) => {
        if (list[0]?.row._id === id24(2)) await new Promise<void>((resolve) => (answer = resolve));
        return results(list, {
          0: {
            status: 'ok',
            server_row: { ...list[0]?.row, updated_at: '2025-01-01T00:00:00Z', price: 1, by: 'service' },
          },
        });
      },
    });
    await t.start();
    // A clock years ahead stamped the local write.
    await t.sync.enqueueUpsert('products', { _id: id24(1), price: 2, updated_at: '2031-01-01T00:00:00Z' });
    await settle();
    expect(t.sync.readTable('products')[0]).toMatchObject({ price: 1, by: 'service' });
    t.sync
      .getTableStore('products')
      .applyRows([{ _id: id24(1), price: 3, updated_at: '2025-02-01T00:00:00Z' }]);
    expect(t.sync.readTable('products')[0]?.price).toBe(3);

    // A newer write of the row queued while the push was out still wins over the answer.
    await t.sync.enqueueUpsert('products', { _id: id24(2), price: 5 });
    await settle();
    await t.sync.enqueueUpsert('products', { _id: id24(2), price: 6 });
    answer();
    await settle();
    expect(t.sync.getTableStore('products').getSnapshot().rows.get(id24(2))?.price).toBe(6);
    await t.sync.stopSync();
  });

  it('pushes a write that landed while its row was in flight as a second mutation, in order', async () => {
    const P = id24(5);
    const applied: unknown[] = [];
    let answerFirst: () => void = () => undefined;
    const t = await started({
      push: async (list) => {
        if (t.service.pushes.length === 1) await new Promise<void>((resolve) => (answerFirst = resolve));
        applied.push(...list.map((m) => m.row.price));
        return results(list, Object.fromEntries(list.map((_m, i) => [i, { status: 'ok' }])));
      },
    });
    await t.start();
    await t.sync.enqueueUpsert('products', { _id: P, price: 10 });
    await settle();
    expect(t.service.pushes).toHaveLength(1);
    await t.sync.enqueueUpsert('products', { _id: P, price: 12 });
    answerFirst();
    await settle();
    expect(applied).toEqual([10, 12]);
    expect(t.service.pushes[1]?.[0]?.id).not.toBe(t.service.pushes[0]?.[0]?.id);
    expect(t.sync.outboxSize()).toBe(0);
    expect(t.sync.readTable('products')[0]?.price).toBe(12);
    await t.sync.stopSync();
  });

  it('backs off from 4 s doubling to 5 minutes while the service fails, and resets on progress', async () => {
    let failing = true;
    const times: number[] = [];
    const t = await started({
      push: (list) => {
        times.push(Date.now());
        return failing ? { status: 500 } : results(list, { 0: { status: 'ok' } });
      },
    });
    await t.start();
    const t0 = Date.now();
    await t.sync.enqueueUpsert('orders', { _id: id24(1) });
    await settle();
    expect(t.sync.getSyncStatus()).toMatchObject({ online: false, lastError: 'push HTTP 500' });
    await vi.advanceTimersByTimeAsync(1_200_000);
    const gaps = times.map((at, i) => at - (times[i - 1] ?? t0));
    expect(gaps.slice(0, 10)).toEqual([
      0, 4_000, 8_000, 16_000, 32_000, 64_000, 128_000, 256_000, 300_000, 300_000,
    ]);
    expect(t.sync.outboxSnapshot()[0]?.tries).toBe(times.length);
    failing = false;
    await vi.advanceTimersByTimeAsync(300_000);
    expect(t.sync.outboxSize()).toBe(0);
    await t.sync.stopSync();
  });

  it.each([
    ['the browser reports the network back', () => window.dispatchEvent(new Event('online'))],
    ['a pull succeeds again', (t: { sync: SyncModule }) => void t.sync.pull()],
  ])('pushes at once, not after the back-off, when %s', async (_case, networkBack) => {
    let down = true;
    const offline = () => Promise.reject(new TypeError('Failed to fetch'));
    const t = await started({
      pull: () =>
        down ? offline() : { status: 200, body: { changes: {}, server_time: 't1', has_more: false } },
      push: (list) => (down ? offline() : results(list, { 0: { status: 'ok' } })),
    });
    await t.start();
    await t.sync.enqueueUpsert('orders', { _id: id24(1) });
    await vi.advanceTimersByTimeAsync(60_000);
    const attempts = t.service.pushes.length;
    expect(t.sync.getSyncStatus()).toMatchObject({ online: false, pending: 1 });
    down = false;
    networkBack(t);
    await settle();
    expect(t.service.pushes.length).toBe(attempts + 1);
    expect(t.sync.getSyncStatus()).toMatchObject({ online: true, pending: 0, lastError: null });
    await t.sync.stopSync();
  });

  it('on 401 publishes "unauthorized" and does not retry by itself', async () => {
    const t = await started({ push: () => ({ status: 401 }) });
    await t.start();
    await t.sync.enqueueUpsert('orders', { _id: id24(1) });
    await vi.advanceTimersByTimeAsync(50_000);
    expect(t.service.pushes).toHaveLength(1);
    expect(t.sync.getSyncStatus()).toMatchObject({ lastError: 'unauthorized', syncing: false });
    expect(t.sync.outboxSnapshot()[0]?.tries).toBe(0);
    await t.sync.stopSync();
  });
});

describe('change stream', () => {
  it('pulls on a change event and reopens after 2, 4, 8, 16 then every 30 seconds', async () => {
    const opened: number[] = [];
    const live = streamedBody();
    const t = await started({
      stream: (url) => {
        opened.push(Date.now());
        expect(url.searchParams.get('token')).toBe('tok.en');
        if (opened.length === 1) return live.response;
        return new Response(null, { status: 503 });
      },
    });
    await t.start();
    expect(t.sync.getSyncStatus().streamConnected).toBe(true);
    const pullsBefore = t.service.pulls.length;
    live.write(
      ': keep-alive\n\nevent: change\ndata: {"table":\ndata: "orders"}\n\nevent: change\ndata: nope\n\n',
    );
    await settle();
    expect(t.service.pulls.length).toBe(pullsBefore + 1);

    const t0 = Date.now();
    live.end();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(t.sync.getSyncStatus().streamConnected).toBe(false);
    const reopened = opened.slice(1);
    expect(reopened.map((at, i) => at - (i === 0 ? t0 : (reopened[i - 1] ?? 0))).slice(0, 6)).toEqual([
      2_000, 4_000, 8_000, 16_000, 30_000, 30_000,
    ]);
    await t.sync.stopSync();
  });

  it('uses the event-source facility when the web view has one', async () => {
    const sources: FakeSource[] = [];
    class FakeSource {
      listeners = new Map<string, (event: MessageEvent<string>) => void>();
      onerror: ((event: Event) => void) | null = null;
      closed = false;
      constructor(readonly url: string) {
        sources.push(this);
      }
      addEventListener(type: string, listener: (event: MessageEvent<string>) => void) {
        this.listeners.set(type, listener);
      }
      close() {
        this.closed = true;
      }
    }
    const t = await started({}, { EventSource: FakeSource });
    await t.start();
    expect(sources[0]?.url).toBe(`${BASE}/sync/stream?token=tok.en`);
    const pulls = t.service.pulls.length;
    sources[0]?.listeners.get('change')?.(new MessageEvent('change', { data: '{"table":"products"}' }));
    await settle();
    expect(t.service.pulls.length).toBe(pulls + 1);
    sources[0]?.onerror?.(new Event('error'));
    expect(sources[0]?.closed).toBe(true);
    expect(t.sync.getSyncStatus().streamConnected).toBe(false);
    await vi.advanceTimersByTimeAsync(2_000);
    expect(sources).toHaveLength(2);
    await t.sync.stopSync();
    expect(sources[1]?.closed).toBe(true);
  });
});

describe('change hints', () => {
  it('a burst of hints pulls at once and once more when the spacing has passed', async () => {
    const sources: { fire: (data: string) => void }[] = [];
    class FakeSource {
      onerror: ((event: Event) => void) | null = null;
      constructor() {
        const listeners = new Map<string, (event: MessageEvent<string>) => void>();
        this.addEventListener = (type, listener) => listeners.set(type, listener);
        sources.push({ fire: (data) => listeners.get('change')?.(new MessageEvent('change', { data })) });
      }
      addEventListener: (type: string, listener: (event: MessageEvent<string>) => void) => void;
      close() {}
    }
    const t = await started({}, { EventSource: FakeSource });
    await t.start();
    const before = t.service.pulls.length;
    for (let i = 0; i < 10; i += 1) sources[0]?.fire('{"table":"orders"}');
    await settle();
    expect(t.service.pulls.length).toBe(before + 1);
    await vi.advanceTimersByTimeAsync(HINT_PULL_SPACING_MS);
    expect(t.service.pulls.length).toBe(before + 2);
    // A hint after a quiet spell is not held back.
    await vi.advanceTimersByTimeAsync(1_000);
    sources[0]?.fire('{"table":"products"}');
    await settle();
    expect(t.service.pulls.length).toBe(before + 3);
    await t.sync.stopSync();
  });
});

describe('lifecycle', () => {
  it('pulls every minute and stops everything on stopSync', async () => {
    const t = await started();
    await t.start();
    const pulls = t.service.pulls.length;
    await vi.advanceTimersByTimeAsync(180_000);
    expect(t.service.pulls.length).toBe(pulls + 3);
    await t.sync.stopSync();
    const calls = t.service.fetch.mock.calls.length;
    await vi.advanceTimersByTimeAsync(600_000);
    expect(t.service.fetch.mock.calls.length).toBe(calls);
    expect(t.sync.getSyncStatus()).toMatchObject({ streamConnected: false, syncing: false });
  });

  it('clearSyncMeta forgets the pull position', async () => {
    const backend = createMemoryBackend();
    const t = await started({}, { backend });
    await t.start();
    expect(t.sync.getSyncStatus().lastPulledAt).toBe('t0');
    await t.sync.stopSync();
    await t.sync.clearSyncMeta();
    expect(t.sync.getSyncStatus().lastPulledAt).toBeNull();
    expect(await backend.get('tendora.sync.meta')).toBeNull();
  });
});
