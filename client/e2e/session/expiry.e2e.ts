import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import {
  api,
  expiredCopyOf,
  offlineSaleEntry,
  readSyncStore,
  seedStorage,
  signInByApi,
  waitForHome,
  type CloudSession,
} from './helpers';

interface OrderList {
  orders?: { order_number?: string; client_uuid?: string }[];
  items?: { order_number?: string; client_uuid?: string }[];
}

describe('a session whose token expired', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let tb: TestBrowser;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
    tb = await openBrowser({ serviceHost: cloud.url });
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  it('logs out but keeps the queued sales, which reach the service when the same shop signs in again', async () => {
    const sales = [offlineSaleEntry(1), offlineSaleEntry(2)];
    await seedStorage(
      tb.page,
      cloud.url,
      { auth_token: expiredCopyOf(session.token), seller_data: JSON.stringify(session.seller) },
      { outbox: sales },
    );

    // The service refuses the token, whose exp is past: the client ends the session.
    await tb.page.goto(`${cloud.url}/`);
    await expect.poll(() => new URL(tb.page.url()).pathname, { timeout: 15_000 }).toBe('/login');
    expect(await tb.page.evaluate(() => localStorage.getItem('auth_token'))).toBeNull();
    const kept = (await readSyncStore(tb.page, 'outbox')) as { id: string }[];
    expect(kept.map((e) => e.id)).toEqual(sales.map((s) => s.id));

    const before = await api<OrderList>(cloud.url, '/orders?limit=100', { token: session.token });
    const uuids = (before.orders ?? before.items ?? []).map((o) => o.client_uuid);
    expect(uuids).not.toContain(sales[0]?.row.client_uuid);

    // The same shop signs in again (a fresh token, as the sign-in screens store it) and the sales go out.
    await tb.page.evaluate(
      ({ token, seller }) => {
        localStorage.setItem('auth_token', token);
        localStorage.setItem('seller_data', seller);
      },
      { token: session.token, seller: JSON.stringify(session.seller) },
    );
    await tb.page.goto(`${cloud.url}/`);
    await waitForHome(tb.page);
    await expect
      .poll(
        async () => {
          const after = await api<OrderList>(cloud.url, '/orders?limit=100', { token: session.token });
          return (after.orders ?? after.items ?? []).map((o) => o.client_uuid);
        },
        { timeout: 20_000 },
      )
      .toEqual(expect.arrayContaining(sales.map((s) => s.row.client_uuid)));
    await expect.poll(async () => readSyncStore(tb.page, 'outbox'), { timeout: 10_000 }).toEqual([]);
    expect(tb.offLoopback).toEqual([]);
  });
});
