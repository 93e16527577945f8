import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { clientDist, startCloud, type RunningCloud } from '../fixtures/cloud';
import { colors } from '../../components/theme/tokens';

const WIDTHS = [1280, 900, 390];

function rgb(hex: string): string {
  const n = Number.parseInt(hex.slice(1), 16);
  return `rgb(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255})`;
}

describe('design system gallery and sign-in layouts', () => {
  let cloud: RunningCloud;
  const browsers: TestBrowser[] = [];

  beforeAll(async () => {
    cloud = await startCloud();
  });
  afterAll(async () => {
    for (const b of browsers) await b.close();
    await cloud?.stop();
  });

  async function open(width: number, gallery: boolean) {
    const tb = await openBrowser({ serviceHost: cloud.url, viewport: { width, height: 800 } });
    browsers.push(tb);
    // The local cloud keeps /dev/ for its own development pages; hand the gallery's page shell over directly.
    await tb.context.route(`${cloud.url}/dev/gallery`, (route) =>
      route.fulfill({ path: `${clientDist}/dev/gallery.html` }),
    );
    if (gallery) {
      await tb.context.addInitScript(() => {
        (globalThis as { __TENDORA_DEV_GALLERY__?: boolean }).__TENDORA_DEV_GALLERY__ = true;
      });
    }
    return tb;
  }

  it('keeps the gallery out of a production build unless a test asks for it', async () => {
    const tb = await open(1280, false);
    await tb.page.goto(`${cloud.url}/dev/gallery`);
    await expect.poll(() => new URL(tb.page.url()).pathname).toBe('/login');
  });

  it.each(WIDTHS)('draws the gallery from the tokens at %i px without sideways scrolling', async (width) => {
    const tb = await open(width, true);
    await tb.page.goto(`${cloud.url}/dev/gallery`);
    await tb.page.getByRole('heading', { name: 'Design system' }).waitFor();
    const primary = tb.page.getByRole('button', { name: 'Primary', exact: true });
    expect(await primary.evaluate((el) => getComputedStyle(el).backgroundColor)).toBe(rgb(colors.primary));
    const error = tb.page.getByText('Enter a valid email address');
    expect(await error.evaluate((el) => getComputedStyle(el).color)).toBe(rgb(colors.errorText));
    const font = await tb.page.evaluate(
      () => getComputedStyle(document.querySelector('.td-root') ?? document.body).fontFamily,
    );
    expect(font).toContain('Plus Jakarta Sans');
    expect(await tb.page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(width);
    expect(tb.offLoopback).toEqual([]);
  });

  it.each(WIDTHS)('fits every sign-in screen into %i px', async (width) => {
    const tb = await open(width, false);
    for (const path of [
      '/login',
      '/register',
      '/forgot-password',
      '/reset-password?email=a%40b.co',
      '/invite/unknown',
    ]) {
      await tb.page.goto(`${cloud.url}${path}`);
      await tb.page.getByRole('heading', { level: 1 }).waitFor();
      expect(await tb.page.evaluate(() => document.documentElement.scrollWidth), path).toBeLessThanOrEqual(
        width,
      );
      // The step bar belongs to narrower windows; desktop widths show the brand panel instead.
      const bar = tb.page.getByRole('progressbar', { name: 'Progress' });
      if (path === '/login' || path === '/register') expect(await bar.isVisible()).toBe(width < 1024);
    }
    expect(tb.offLoopback).toEqual([]);
  });
});
