import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { offlineSaleEntry, seedStorage, signInByApi, type CloudSession } from '../session/helpers';
import { createNotification, startHarness, type Harness } from './helpers';

const shots = process.env.SHELL_SCREENSHOTS ?? path.join(tmpdir(), 'tendora-shell-shots');

describe('navigation shell against the local cloud', () => {
  let cloud: RunningCloud;
  let harness: Harness;
  let session: CloudSession;
  let tb: TestBrowser | null = null;

  beforeAll(async () => {
    harness = await startHarness();
    cloud = await startCloud({ seed: 'demo', extraArgs: ['--allow-origin', harness.origin] });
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
    await harness?.close();
  });

  async function open(width: number, sync: Record<string, unknown> = {}, height = 900) {
    tb = await openBrowser({ serviceHost: cloud.url, viewport: { width, height } });
    await seedStorage(
      tb.page,
      harness.origin,
      { auth_token: session.token, seller_data: JSON.stringify(session.seller) },
      sync,
    );
    await tb.page.goto(`${harness.origin}/`);
    return tb.page;
  }

  it('finds a demo product with Control+K, priced in shillings, and opens it', async () => {
    const page = await open(1280);
    await page.getByRole('navigation', { name: 'Main' }).waitFor();
    await page.keyboard.press('Control+k');
    const input = page.getByRole('combobox', { name: 'Search or jump to' });
    await input.waitFor();
    await input.fill('solar lantern');
    const row = page.getByRole('option', { name: /Solar Lantern/ });
    await row.waitFor({ timeout: 10_000 });
    expect(await row.textContent()).toMatch(/KES|Ksh/);
    expect(await row.textContent()).not.toContain('$');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Enter');
    await expect
      .poll(() => new URL(page.url()).pathname, { timeout: 5_000 })
      .toMatch(/^\/product\/[0-9a-f]{24}$/);
    await page.getByRole('heading', { name: /^Product / }).waitFor();
    expect(await page.getByRole('dialog', { name: 'Command palette' }).count()).toBe(0);
  });

  it('keeps queued sales on the device while offline mode is on, then sends them when it goes off', async () => {
    const sales = [offlineSaleEntry(1), offlineSaleEntry(2)];
    const page = await open(1280, { outbox: sales, forced_offline: true });
    const toServer: string[] = [];
    page.on('request', (req) => {
      if (req.url().startsWith(cloud.url)) toServer.push(new URL(req.url()).pathname);
    });
    const toggle = page.getByRole('switch', { name: 'Offline mode' });
    await toggle.waitFor();
    await expect.poll(() => toggle.getAttribute('aria-checked')).toBe('true');
    await page.getByLabel('2 queued').waitFor();
    expect(await toggle.textContent()).toContain('Offline');
    await page.waitForTimeout(2_500);
    expect(toServer).toEqual([]);

    await toggle.click();
    await expect.poll(() => toggle.getAttribute('aria-checked')).toBe('false');
    await expect.poll(() => toServer.some((p) => p.endsWith('/sync/push')), { timeout: 15_000 }).toBe(true);
    await expect.poll(() => page.getByLabel('2 queued').count(), { timeout: 15_000 }).toBe(0);
    expect(await toggle.textContent()).toContain('Online');
  });

  it('follows a notification created in the cloud on the bell within 30 s', { timeout: 60_000 }, async () => {
    const page = await open(1280);
    const bell = page.getByRole('button', { name: /^Notifications/ });
    await bell.waitFor();
    // The demo shop has unread notifications of its own: the bell must count one more.
    const unread = async () =>
      Number(/(\d+) unread/.exec((await bell.getAttribute('aria-label')) ?? '')?.[1] ?? 0);
    await expect.poll(() => bell.getAttribute('aria-label')).toMatch(/^Notifications/);
    await page.waitForTimeout(1_000);
    const before = await unread();
    // A poll has just run at mount: the new notification must arrive by the next one.
    await createNotification(cloud.url, session.token, {
      type: 'order_update',
      title: 'New order TND-9001',
      body: 'Wanjiku paid KES 1,200',
    });
    await expect.poll(unread, { timeout: 35_000, interval: 500 }).toBe(before + 1);

    await bell.click();
    await page.getByRole('button', { name: 'Unread: New order TND-9001' }).waitFor();
    await page.getByRole('button', { name: 'Unread: New order TND-9001' }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/notifications');
    await expect.poll(unread, { timeout: 10_000 }).toBe(before);
  });

  it('keeps a dirty form on screen against the back button and links until Save or Discard', async () => {
    const page = await open(1280);
    await page.getByRole('navigation', { name: 'Main' }).waitFor();
    await page.evaluate(() => {
      history.pushState(history.state, '', '/form');
      dispatchEvent(new PopStateEvent('popstate', { state: history.state }));
    });
    const field = page.getByRole('textbox', { name: 'Store name' });
    await field.fill('Duka Kubwa');
    const bar = page.getByRole('region', { name: 'Unsaved changes' });
    await bar.getByText('Unsaved changes').waitFor();

    await page.goBack();
    await page.waitForTimeout(300);
    expect(new URL(page.url()).pathname).toBe('/form');
    await page.getByRole('link', { name: 'Go to orders' }).click();
    await page.waitForTimeout(300);
    expect(new URL(page.url()).pathname).toBe('/form');
    expect(await field.inputValue()).toBe('Duka Kubwa');

    await bar.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => bar.getByText('Unsaved changes').count()).toBe(0);
    await page.getByRole('link', { name: 'Go to orders' }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/orders');
  });

  it('gives 1023 px the compact frame and 1024 px the desktop frame', async () => {
    const page = await open(1023);
    await page.getByRole('navigation', { name: 'Tabs' }).waitFor();
    expect(await page.getByRole('navigation', { name: 'Main' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Open menu' }).count()).toBe(1);
    await page.setViewportSize({ width: 1024, height: 900 });
    await page.getByRole('navigation', { name: 'Main' }).waitFor();
    expect(await page.getByRole('navigation', { name: 'Tabs' }).count()).toBe(0);
  });

  it('draws the home screen at each layout class', async () => {
    mkdirSync(shots, { recursive: true });
    for (const width of [1280, 900, 390]) {
      const page = await open(width, {}, width === 390 ? 844 : 900);
      await page
        .getByRole('heading', { name: /Good (morning|afternoon|evening)/ })
        .or(page.getByRole('heading', { level: 1 }))
        .first()
        .waitFor();
      await page.getByText('Recent orders').waitFor();
      await page
        .getByText(/TND-\d+/)
        .first()
        .waitFor({ timeout: 10_000 });
      await page.screenshot({ path: path.join(shots, `home-${width}.png`), fullPage: false });
      await tb?.close();
      tb = null;
    }
  });
});
