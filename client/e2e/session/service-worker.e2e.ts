import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';

describe('the static-asset service worker in a plain browser', () => {
  let cloud: RunningCloud;
  let tb: TestBrowser;

  beforeAll(async () => {
    cloud = await startCloud();
    tb = await openBrowser({ serviceHost: cloud.url });
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  it('serves an offline navigation from its cache and never answers /api/ from it', async () => {
    const { page } = tb;
    await page.goto(`${cloud.url}/`);
    await expect
      .poll(() => page.evaluate(() => navigator.serviceWorker.controller !== null), { timeout: 15_000 })
      .toBe(true);
    // Once in control, the app loads every screen through the worker, so screens never opened work offline.
    const cachedCount = () =>
      page.evaluate(async () => (await (await caches.open('tendora-static-v2')).keys()).length);
    let settled = -1;
    await expect
      .poll(
        async () => {
          const now = await cachedCount();
          const steady = now === settled && now > 20;
          settled = now;
          return steady;
        },
        { timeout: 20_000, interval: 500 },
      )
      .toBe(true);
    expect(await page.evaluate(async () => (await fetch('/api/v1/health')).ok)).toBe(true);
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open('tendora-static-v2');
      return { names, paths: (await cache.keys()).map((r) => new URL(r.url).pathname) };
    });
    expect(cached.names).toEqual(['tendora-static-v2']);
    expect(cached.paths).toEqual(expect.arrayContaining(['/', '/wordmark.png']));
    expect(cached.paths.some((p) => p.startsWith('/api/'))).toBe(false);

    // Cut the network: the service and the page's origin both go away.
    await cloud.stop();
    await page.goto(`${cloud.url}/orders`);
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/login');
    await expect.poll(() => page.title()).toBe('Log in · Tendora Seller');
    const apiOffline = await page.evaluate(async () => {
      try {
        await fetch('/api/v1/health');
        return 'answered';
      } catch {
        return 'failed';
      }
    });
    expect(apiOffline).toBe('failed');
    expect(tb.offLoopback).toEqual([]);
  });
});
