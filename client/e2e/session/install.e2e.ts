import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CHROMIUM_ARGS, chromiumPath } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';

interface InstallabilityError {
  errorId: string;
}

describe('the browser version as an installable app', () => {
  let cloud: RunningCloud;
  let context: BrowserContext;
  let page: Page;
  // Chromium never offers to install from an incognito profile, so this browser keeps one on disk.
  const profile = mkdtempSync(path.join(tmpdir(), 'tendora-install-'));

  beforeAll(async () => {
    cloud = await startCloud();
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath(),
      headless: true,
      args: CHROMIUM_ARGS,
    });
    // Nothing leaves loopback.
    await context.route('**/*', (route) =>
      new URL(route.request().url()).hostname === '127.0.0.1'
        ? route.continue()
        : route.abort('blockedbyclient'),
    );
    page = context.pages()[0] ?? (await context.newPage());
  });
  afterAll(async () => {
    await context?.close();
    await cloud?.stop();
    rmSync(profile, { recursive: true, force: true });
  });

  it('links a manifest that opens standalone at the start page, and Chromium offers to install it', async () => {
    await page.goto(`${cloud.url}/`);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector<HTMLLinkElement>('link[rel="manifest"]');
      if (!link) return null;
      const reply = await fetch(link.href);
      return {
        type: reply.headers.get('content-type') ?? '',
        body: (await reply.json()) as Record<string, unknown>,
      };
    });
    expect(manifest).not.toBeNull();
    expect(manifest?.body).toMatchObject({
      name: 'Tendora Seller',
      start_url: '/',
      display: 'standalone',
      theme_color: '#7cc644',
    });
    const icons = manifest?.body.icons as { src: string; sizes: string }[];
    expect(icons.map((i) => i.sizes)).toEqual(expect.arrayContaining(['192x192', '512x512']));
    for (const icon of icons) {
      const served = await page.evaluate(async (src) => {
        const reply = await fetch(src);
        return { ok: reply.ok, type: reply.headers.get('content-type') };
      }, icon.src);
      expect(served, icon.src).toEqual({ ok: true, type: 'image/png' });
    }

    // Installability needs the worker in control of the page as well.
    await expect
      .poll(() => page.evaluate(() => navigator.serviceWorker.controller !== null), { timeout: 15_000 })
      .toBe(true);
    const cdp = await context.newCDPSession(page);
    await expect
      .poll(
        async () => {
          const { installabilityErrors } = (await cdp.send('Page.getInstallabilityErrors')) as {
            installabilityErrors: InstallabilityError[];
          };
          return installabilityErrors.map((e) => e.errorId);
        },
        { timeout: 15_000, interval: 500 },
      )
      .toEqual([]);
    await cdp.detach();
  });
});
