import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startSyncHarness, type SyncHarness } from './helpers';

interface PulledOrder {
  _id: string;
  client_uuid?: string;
  order_number?: string;
  etims_sync_status?: string;
}

// Every order the service holds, read through its pull endpoint.
async function serviceOrders(h: SyncHarness): Promise<PulledOrder[]> {
  const orders: PulledOrder[] = [];
  let cursor = '';
  for (;;) {
    const page = await h.api('GET', `/sync/pull${cursor ? `?cursor=${encodeURIComponent(cursor)}` : ''}`);
    const body = page.body as { changes: { orders?: PulledOrder[] }; has_more: boolean; next_cursor: string };
    orders.push(...(body.changes.orders ?? []));
    if (!body.has_more || !body.next_cursor) return orders;
    cursor = body.next_cursor;
  }
}

function startEngine(page: Page, token: string) {
  return page.evaluate(async (t) => {
    await window.tendoraSync.startSync({ getToken: () => Promise.resolve(t) });
  }, token);
}

describe('offline sales in a real browser against the local cloud', () => {
  let h: SyncHarness;
  let sellerId: string;
  let sale: { clientUuid: string; orderId: string; orderNumber: string };
  let sentRow: Record<string, unknown>;

  beforeAll(async () => {
    h = await startSyncHarness(['--etims-delay-ms', '300']);
    sellerId = ((await h.api('GET', '/sellers/me')).body as { _id: string })._id;
  });
  afterAll(async () => {
    await h?.close();
  });

  it('queues a sale and shows it at once, keeps it queued across a closed page, then pushes it', async () => {
    const tb = await h.open();
    const first = await tb.page.evaluate(
      async ({ token, seller }) => {
        const s = window.tendoraSync;
        s.setForcedOffline(true);
        await s.startSync({ getToken: () => Promise.resolve(token) });
        const made = await s.createOfflineOrder({
          sellerId: seller,
          items: [{ title: 'Bar soap', price: 19.99, quantity: 3 }],
        });
        return {
          made,
          queued: s.outboxSize(),
          shown: s.readTable('orders').find((o) => o._id === made.orderId)?.order_number,
          row: s.outboxSnapshot()[0]?.row,
        };
      },
      { token: h.token, seller: sellerId },
    );
    sale = first.made;
    sentRow = first.row ?? {};
    expect(first.queued).toBe(1);
    expect(first.shown).toBe(sale.orderNumber);
    expect(sale.orderNumber).toMatch(/^OFF-[0-9A-Z]{6}$/);

    // Closed before anything was pushed, and before the table's own write was due.
    const context = tb.context;
    await tb.page.close();
    const page = await context.newPage();
    await page.goto(`${h.cloud.url}/`);
    await page.waitForFunction(() => document.title === 'Sync harness ready');
    await startEngine(page, h.token);
    const reopened = await page.evaluate((id) => {
      const s = window.tendoraSync;
      return { queued: s.outboxSize(), shown: s.readTable('orders').some((o) => o._id === id) };
    }, sale.orderId);
    expect(reopened).toEqual({ queued: 1, shown: true });

    await page.evaluate(() => window.tendoraSync.setForcedOffline(false));
    await page.waitForFunction(() => window.tendoraSync.outboxSize() === 0, null, { timeout: 15_000 });
    const kept = (await serviceOrders(h)).filter((o) => o.client_uuid === sale.clientUuid);
    expect(kept).toHaveLength(1);
    expect(kept[0]?.order_number).not.toMatch(/^OFF-/);

    // The service's eTIMS receipt reaches the local row through a later pull.
    await page.waitForFunction(
      (uuid) =>
        window.tendoraSync
          .readTable('orders')
          .some((o) => o.client_uuid === uuid && o.etims_sync_status === 'synced'),
      sale.clientUuid,
      { timeout: 20_000 },
    );
    expect(tb.offLoopback).toEqual([]);
  });

  it('answers a resend with dedup and keeps one order', async () => {
    const resend = await h.api('POST', '/sync/push', {
      mutations: [
        {
          id: sale.clientUuid,
          table: 'orders',
          op: 'upsert',
          row: sentRow,
          client_time: new Date().toISOString(),
        },
      ],
    });
    expect((resend.body as { results: { status: string }[] }).results[0]?.status).toBe('dedup');
    expect((await serviceOrders(h)).filter((o) => o.client_uuid === sale.clientUuid)).toHaveLength(1);
  });

  it('brings a change made through the service to the page through the stream', async () => {
    const tb = await h.open();
    await startEngine(tb.page, h.token);
    await tb.page.waitForFunction(() => window.tendoraSync.getSyncStatus().streamConnected);
    // The engine counts the stream as connected as soon as it opens it; on a loaded machine the
    // service may register it a moment later. A change pushed before that is only seen by the
    // one-minute safety pull, so push again until one change's hint arrives, well inside that minute.
    const started = Date.now();
    const pushedIds: string[] = [];
    let arrived = false;
    for (let attempt = 0; attempt < 6 && !arrived; attempt++) {
      const id = `${Math.floor(Date.now() / 1000).toString(16)}00000000000000e${attempt}`;
      pushedIds.push(id);
      const pushed = await h.api('POST', '/sync/push', {
        mutations: [
          {
            id: `stream-${id}`,
            table: 'products',
            op: 'upsert',
            row: {
              _id: id,
              title: 'Streamed soap',
              price: 80,
              status: 'active',
              updated_at: new Date().toISOString(),
            },
            client_time: new Date().toISOString(),
          },
        ],
      });
      expect((pushed.body as { results: { status: string }[] }).results[0]?.status).toBe('ok');
      arrived = await tb.page
        .waitForFunction(
          (ids) => window.tendoraSync.readTable('products').some((p) => ids.includes(p._id)),
          pushedIds,
          { timeout: 4_000 },
        )
        .then(() => true)
        .catch(() => false);
    }
    expect(arrived).toBe(true);
    expect(Date.now() - started).toBeLessThan(55_000);
    expect(tb.offLoopback).toEqual([]);
  });

  it('publishes "unauthorized" when the service refuses the token', async () => {
    const tb = await h.open();
    await startEngine(tb.page, 'not-a-valid-token');
    await tb.page.waitForFunction(
      () => window.tendoraSync.getSyncStatus().lastError === 'unauthorized',
      null,
      {
        timeout: 10_000,
      },
    );
    expect(await tb.page.evaluate(() => window.tendoraSync.getSyncStatus().online)).toBe(true);
  });

  it('keeps the writes of two tabs of one shop, in the outbox and in both tables', async () => {
    const tb = await h.open();
    const second = await tb.context.newPage();
    await second.goto(`${h.cloud.url}/`);
    await second.waitForFunction(() => document.title === 'Sync harness ready');
    const sell = (page: Page, title: string) =>
      page.evaluate(
        async ({ token, seller, name }) => {
          const s = window.tendoraSync;
          s.setForcedOffline(true);
          await s.startSync({ getToken: () => Promise.resolve(token) });
          const made = await Promise.all(
            [1, 2, 3, 4, 5].map((n) =>
              s.createOfflineOrder({
                sellerId: seller,
                items: [{ title: `${name} ${n}`, price: n, quantity: 1 }],
              }),
            ),
          );
          return made.map((m) => m.clientUuid);
        },
        { token: h.token, seller: sellerId, name: title },
      );
    const [a, b] = await Promise.all([sell(tb.page, 'left'), sell(second, 'right')]);
    const all = [...a, ...b].sort();
    for (const page of [tb.page, second]) {
      await page.waitForFunction(
        (count) =>
          window.tendoraSync.outboxSize() === count &&
          window.tendoraSync.readTable('orders').filter((o) => o.platform === 'pos-offline').length >= count,
        all.length,
      );
      expect(
        await page.evaluate(() =>
          window.tendoraSync
            .outboxSnapshot()
            .map((e) => e.id)
            .sort(),
        ),
      ).toEqual(all);
    }
  });
});
