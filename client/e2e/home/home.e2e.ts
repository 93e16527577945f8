// The home screen, the notification centre and the notification preferences in Chromium against the
// demo shop of a private local cloud, which also serves the built client.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { api, seedStorage, signInByApi, type CloudSession } from '../session/helpers';

describe('home and notifications against the demo shop', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let tb: TestBrowser | null = null;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
  });
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = null;
  });
  afterAll(async () => {
    await cloud?.stop();
  });

  async function open(route: string, width = 1280) {
    tb = await openBrowser({ serviceHost: cloud.url, viewport: { width, height: 900 } });
    await seedStorage(tb.page, cloud.url, {
      auth_token: session.token,
      seller_data: JSON.stringify(session.seller),
    });
    await tb.page.goto(`${cloud.url}${route}`);
    return tb.page;
  }

  const unread = async () =>
    (
      await api<{ unread_count: number }>(cloud.url, '/sellers/me/notifications/unread-count', {
        token: session.token,
      })
    ).unread_count;

  it('fills every figure and card of the home screen from the shop', async () => {
    const orders = await api<{ total: number }>(cloud.url, '/orders?limit=1', { token: session.token });
    const page = await open('/');
    await page.getByText('3 pending orders').waitFor({ timeout: 10_000 });
    await page.getByText('3 products low on stock').waitFor();
    // A shop with split payments and no payout method is asked for one.
    await page.getByText('Set up payouts').waitFor();
    expect(await page.getByText('Finish payment setup').count()).toBe(0);
    for (const [label, value] of [
      ['Orders', orders.total],
      ['Products', 60],
      ['Pending', 3],
    ] as const)
      expect(await page.locator(`div[aria-label="${label}"]`).textContent()).toBe(
        value.toLocaleString('en-KE'),
      );
    await page.getByText(/mama-njeri-duka\.tendora\.shop/).waitFor();
    await page.getByText('1 / 4 completed').waitFor();
    expect(await page.getByText(/^Ksh\s?0$/).count()).toBe(0);
    await page
      .getByText(/TND-\d+ · /)
      .first()
      .waitFor();
  });

  it('marks a notification read on opening it and all of them with the button', async () => {
    expect(await unread()).toBe(4);
    const page = await open('/notifications');
    await page.getByRole('button', { name: /Notifications, 4 unread/ }).waitFor({ timeout: 10_000 });
    await page.getByText('M-Pesa payment received').click();
    await expect.poll(unread).toBe(3);
    const markAll = page.getByRole('button', { name: 'Mark all as read' });
    await markAll.click();
    await expect.poll(unread).toBe(0);
    expect(await markAll.isDisabled()).toBe(true);
  });

  it('opens a notification at once while the service is slow to mark it read', async () => {
    tb = await openBrowser({ serviceHost: cloud.url, viewport: { width: 1280, height: 900 } });
    await seedStorage(tb.page, cloud.url, {
      auth_token: session.token,
      seller_data: JSON.stringify(session.seller),
    });
    // The list shows the low-stock note unread, whatever earlier journeys did to it.
    await tb.context.route('**/api/v1/sellers/me/notifications?**', async (route) => {
      const reply = await route.fetch();
      const body = (await reply.json()) as { items?: { title?: string; is_read?: boolean }[] };
      for (const n of body.items ?? []) if (n.title === 'Low stock') n.is_read = false;
      await route.fulfill({ response: reply, json: body });
    });
    let answer: () => void = () => {};
    const held = new Promise<void>((resolve) => (answer = resolve));
    let marked = false;
    await tb.context.route('**/api/v1/sellers/me/notifications/mark-read', async (route) => {
      marked = true;
      await held;
      await route.continue();
    });
    await tb.page.goto(`${cloud.url}/notifications`);
    await tb.page.getByText('Low stock').first().click({ timeout: 15_000 });
    await expect.poll(() => new URL(tb?.page.url() ?? '').pathname).toMatch(/^\/product\//);
    await expect.poll(() => marked).toBe(true);
    answer();
  });

  it('saves a channel of one event and shows it again after a reload', async () => {
    const page = await open('/settings/notifications', 390);
    const orders = page.getByRole('region', { name: 'Orders' });
    const email = orders.getByRole('checkbox', { name: 'Email' }).first();
    await email.waitFor({ timeout: 10_000 });
    expect(await email.isChecked()).toBe(false);
    expect(await orders.getByRole('button', { name: 'Reset New order' }).count()).toBe(0);
    await email.click();
    await page.getByRole('button', { name: 'Save', exact: true }).first().click();
    await page.getByText('Notification preferences saved.', { exact: true }).waitFor();
    const stored = await api<{ event_channels: Record<string, Record<string, boolean>> }>(
      cloud.url,
      '/sellers/me/notification-preferences',
      { token: session.token },
    );
    expect(stored.event_channels['order.created']).toEqual({ email: true });
    await page.reload();
    await orders.getByRole('button', { name: 'Reset New order' }).waitFor({ timeout: 10_000 });
    expect(await orders.getByRole('checkbox', { name: 'Email' }).first().isChecked()).toBe(true);
  });
});
