import { afterAll, beforeAll, expect, it } from 'vitest';
import { startSyncHarness, type SyncHarness } from './helpers';

let h: SyncHarness;
beforeAll(async () => {
  h = await startSyncHarness();
});
afterAll(async () => {
  await h?.close();
});

it('pushes queued sales as soon as the network comes back, not when the back-off runs out', async () => {
  const tb = await h.open();
  const sellerId = ((await h.api('GET', '/sellers/me')).body as { _id: string })._id;
  await tb.page.evaluate(async (token) => {
    const s = window.tendoraSync;
    // Back-off and reconnect timers never fire here: only the network coming back can send.
    const clock = {
      now: () => Date.now(),
      setTimeout: (fn: () => void, ms: number) => (ms >= 1000 ? -1 : window.setTimeout(fn, ms)),
      clearTimeout: (handle: unknown) => window.clearTimeout(handle as number),
      setInterval: () => -1,
      clearInterval: () => undefined,
    };
    await s.startSync({ getToken: () => Promise.resolve(token), clock });
    await new Promise<void>((resolve) => {
      const check = () => s.getSyncStatus().lastPulledAt !== null && resolve();
      s.subscribeSyncStatus(check);
      check();
    });
  }, h.token);

  await tb.context.setOffline(true);
  const queued = await tb.page.evaluate(async (seller) => {
    const s = window.tendoraSync;
    await s.createOfflineOrder({ sellerId: seller, items: [{ title: 'Bar soap', price: 120, quantity: 1 }] });
    await s.createOfflineOrder({
      sellerId: seller,
      items: [{ title: 'Maize flour', price: 210, quantity: 2 }],
    });
    // A push fails for want of a network; its retry waits for a timer that never fires.
    while (!s.outboxSnapshot().some((e) => e.tries > 0)) await new Promise((r) => setTimeout(r, 20));
    return { status: s.getSyncStatus(), size: s.outboxSize() };
  }, sellerId);
  expect(queued.size).toBe(2);
  expect(queued.status).toMatchObject({ online: false, pending: 2 });

  await tb.context.setOffline(false);
  await tb.page.waitForFunction(() => {
    const st = window.tendoraSync.getSyncStatus();
    return st.pending === 0 && st.online && !st.syncing && st.lastError === null;
  });
  const orders = (await h.api('GET', '/sync/pull')).body as { changes: { orders?: { platform?: string }[] } };
  expect((orders.changes.orders ?? []).filter((o) => o.platform === 'pos-offline')).toHaveLength(2);
  await tb.page.evaluate(() => window.tendoraSync.stopSync());
});
