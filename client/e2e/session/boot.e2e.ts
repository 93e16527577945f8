import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { seedStorage, signInByApi, waitForHome, type CloudSession } from './helpers';

describe('boot and session gate in a plain browser', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let tb: TestBrowser | undefined;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
  });
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = undefined;
  });
  afterAll(async () => {
    await cloud?.stop();
  });

  const storedSession = () => ({ auth_token: session.token, seller_data: JSON.stringify(session.seller) });

  it('opening / without a session lands on /login', async () => {
    tb = await openBrowser({ serviceHost: cloud.url });
    await tb.page.goto(`${cloud.url}/`);
    await expect.poll(() => new URL(tb?.page.url() ?? '').pathname, { timeout: 15_000 }).toBe('/login');
    await expect.poll(() => tb?.page.title()).toBe('Log in · Tendora Seller');
  });

  it('with a stored session and the service unreachable, home opens from the cached seller record', async () => {
    tb = await openBrowser({ serviceHost: cloud.url });
    await seedStorage(tb.page, cloud.url, storedSession());
    const refused: string[] = [];
    await tb.context.route('**/api/**', async (route) => {
      refused.push(new URL(route.request().url()).pathname);
      await route.abort('internetdisconnected');
    });
    await tb.page.goto(`${cloud.url}/`);
    await waitForHome(tb.page);
    await tb.page.getByText(String(session.seller.store_name)).first().waitFor();
    expect(refused).toContain('/api/v1/sellers/me');
    expect(await tb.page.evaluate(() => localStorage.getItem('auth_token'))).toBe(session.token);
  });

  it('a deep path opens its screen, and an unknown one the not-found screen', async () => {
    tb = await openBrowser({ serviceHost: cloud.url });
    await seedStorage(tb.page, cloud.url, storedSession());
    await tb.page.goto(`${cloud.url}/purchase-orders/new`);
    await expect
      .poll(() => tb?.page.title(), { timeout: 15_000 })
      .toBe('New purchase order · Tendora Seller');
    await tb.page.getByRole('progressbar', { name: 'Loading Tendora' }).waitFor({ state: 'detached' });
    expect(await tb.page.getByRole('heading', { name: 'Page not found' }).count()).toBe(0);

    await tb.page.goto(`${cloud.url}/no/such/screen`);
    await tb.page.getByRole('heading', { name: 'Page not found' }).waitFor({ timeout: 15_000 });
    await tb.page.getByRole('button', { name: 'Go to home' }).click();
    await waitForHome(tb.page);
  });

  it('with kiosk mode active, /orders returns to the till', async () => {
    tb = await openBrowser({ serviceHost: cloud.url });
    await seedStorage(tb.page, cloud.url, {
      ...storedSession(),
      kiosk_active: '1',
      kiosk_exit_pin: 'salt:digest',
    });
    await tb.page.goto(`${cloud.url}/orders`);
    await expect.poll(() => new URL(tb?.page.url() ?? '').pathname, { timeout: 15_000 }).toBe('/pos');
  });

  it('with the profile check stalled, home opens from the stored seller; a late 401 still signs out', async () => {
    tb = await openBrowser({ serviceHost: cloud.url });
    await seedStorage(tb.page, cloud.url, storedSession());
    let answer: () => void = () => {};
    const held = new Promise<void>((resolve) => (answer = resolve));
    await tb.context.route('**/api/v1/sellers/me', async (route) => {
      await held;
      await route.fulfill({
        status: 401,
        contentType: 'application/json',
        body: '{"error":"Session expired"}',
      });
    });
    await tb.page.goto(`${cloud.url}/`);
    await waitForHome(tb.page);
    await tb.page.getByText(String(session.seller.store_name)).first().waitFor();
    answer();
    await expect.poll(() => new URL(tb?.page.url() ?? '').pathname).toBe('/login');
  });
});
