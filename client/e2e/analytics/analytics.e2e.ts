// The analytics dashboards and marketing screens in Chromium against the demo shop's month of orders
// and storefront visits: every dashboard at desk and phone widths, switching periods (and a switch that
// fails), the live view moving after a visit is recorded, and a share link generated and copied.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { seedStorage, signInByApi, type CloudSession } from '../session/helpers';

const SHOTS = process.env.TENDORA_SHOTS_DIR;

describe('analytics and marketing against the demo shop', () => {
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

  async function open(width = 1280, permissions: string[] = []) {
    tb = await openBrowser({ serviceHost: cloud.url, viewport: { width, height: 900 }, permissions });
    await seedStorage(tb.page, cloud.url, {
      auth_token: session.token,
      seller_data: JSON.stringify(session.seller),
    });
    return tb.page;
  }
  const shot = async (name: string) => {
    if (SHOTS && tb) await tb.page.screenshot({ path: `${SHOTS}/${name}.png`, fullPage: true });
  };

  const SCREENS: [string, string][] = [
    ['/analytics', 'Top products'],
    ['/analytics/live', 'Recent activity'],
    ['/analytics/traffic', 'Traffic sources'],
    ['/analytics/behavior', 'Conversion funnel'],
    ['/analytics/sales', 'Sales by location'],
    ['/marketing', 'Channel attribution'],
    ['/marketing/promotions', 'Voucher performance'],
    ['/marketing/share-links', 'Active links'],
  ];

  it.each([1280, 390])('shows every dashboard with the demo month at %d px', async (width) => {
    const page = await open(width);
    for (const [route, card] of SCREENS) {
      await page.goto(`${cloud.url}${route}`);
      await page.getByRole('heading', { name: card }).waitFor({ timeout: 15_000 });
      await expect.poll(() => page.getByRole('alert').count()).toBe(0);
      await shot(`${route.slice(1).replace(/\//g, '-')}-${width}`);
    }
  });

  it('switches periods, and a failed switch keeps the figures and the label it had', async () => {
    const page = await open();
    await page.goto(`${cloud.url}/analytics`);
    const views = page.getByText('Store views').locator('..');
    await views.getByText(/\d/).first().waitFor();
    const month = await views.innerText();
    await page.getByRole('button', { name: '30 days' }).click();
    await page.getByRole('menuitemradio', { name: '7 days' }).click();
    await expect.poll(() => views.innerText()).not.toBe(month);
    const week = await views.innerText();

    await page.route('**/sellers/me/analytics?period=90d', (r) =>
      r.fulfill({ status: 503, contentType: 'application/json', body: '{"error":"Figures are resting"}' }),
    );
    await page.getByRole('button', { name: '7 days' }).click();
    await page.getByRole('menuitemradio', { name: '90 days' }).click();
    await page.getByRole('alert').getByText('Figures are resting').waitFor();
    await page.getByRole('button', { name: '7 days' }).waitFor();
    expect(await views.innerText()).toBe(week);
  });

  it('moves the live view after a visit is recorded, under a controlled clock', async () => {
    const page = await open();
    await page.clock.install();
    await page.goto(`${cloud.url}/analytics/live`);
    const ring = page.getByTestId('live-visitors');
    await ring.waitFor({ timeout: 15_000 });
    const before = Number((await ring.locator('strong').innerText()).replace(/\D/g, ''));

    const res = await fetch(`${cloud.url}/dev/visits`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({
        session_id: 'e2e-watcher',
        event: 'add_to_cart',
        page: 'product',
        path: '/products/kikoi-wrap',
        title: 'Kikoi wrap',
        country: 'UG',
        source: 'instagram',
        device: 'tablet',
      }),
    });
    expect(res.status).toBe(200);
    await page.clock.fastForward(20_000);
    await expect
      .poll(async () => Number((await ring.locator('strong').innerText()).replace(/\D/g, '')))
      .toBe(before + 1);
    await page.getByText('Visitor added to cart Kikoi wrap').waitFor();
    await shot('analytics-live-after-visit-1280');
  });

  it('generates a trackable store link and copies it', async () => {
    const page = await open(390, ['clipboard-read', 'clipboard-write']);
    await page.goto(`${cloud.url}/marketing/share-links`);
    const generate = page.getByRole('button', { name: 'Generate Link' });
    await expect.poll(() => generate.isEnabled(), { timeout: 15_000 }).toBe(true);
    await page.getByRole('radio', { name: 'SMS' }).click();
    await generate.click();
    const link = await page.getByTestId('share-link').innerText();
    const tail = session.seller._id.slice(-4);
    expect(link).toMatch(new RegExp(`^https://[a-z0-9.-]+\\?ref=${tail}[0-9a-z]+&utm_source=sms$`));
    await page.getByRole('button', { name: 'Copy' }).click();
    await page.getByRole('button', { name: 'Copied' }).waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(link);
    await shot('marketing-share-link-390');
  });
});
