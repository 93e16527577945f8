// The till covers the whole window at every layout class: the shell's bars behind it must be out of
// reach of the keyboard and of screen readers, and come back once the till is left.
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { seedStorage, signInByApi, type CloudSession } from '../session/helpers';

const shots = process.env.SHELL_SCREENSHOTS ?? path.join(tmpdir(), 'tendora-shell-shots');
const CHROME = '.sh-top, .sh-side, .sh-mtop, .sh-tabbar';

/** Where each of `presses` Tab presses lands: inside the shell's bars, in the till, or elsewhere. */
async function tabStops(page: Page, presses: number): Promise<string[]> {
  const stops: string[] = [];
  for (let i = 0; i < presses; i++) {
    await page.keyboard.press('Tab');
    stops.push(
      await page.evaluate((chrome) => {
        const el = document.activeElement;
        if (!el || el === document.body) return 'body';
        if (el.closest(chrome)) return 'shell';
        return el.closest('[aria-label="Till"]') ? 'till' : 'other';
      }, CHROME),
    );
  }
  return stops;
}

/** The landmarks Chromium's own accessibility tree exposes to screen readers, by role and name. */
async function exposedLandmarks(page: Page): Promise<string[]> {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { nodes } = (await cdp.send('Accessibility.getFullAXTree')) as {
      nodes: { ignored: boolean; role?: { value?: string }; name?: { value?: string } }[];
    };
    return nodes
      .filter((n) => !n.ignored && ['navigation', 'banner', 'region'].includes(n.role?.value ?? ''))
      .map((n) => `${n.role?.value ?? ''} ${n.name?.value ?? ''}`.trim());
  } finally {
    await cdp.detach();
  }
}

describe('the till over the navigation shell', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let tb: TestBrowser | null = null;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
    mkdirSync(shots, { recursive: true });
  });
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = null;
  });
  afterAll(async () => {
    await cloud?.stop();
  });

  it.each([
    [1280, 900, 'Main'],
    [900, 900, 'Tabs'],
    [390, 844, 'Tabs'],
  ])(
    'at %i px keeps focus, the accessibility tree and the keyboard in the till',
    async (width, height, nav) => {
      tb = await openBrowser({ serviceHost: cloud.url, viewport: { width, height } });
      const page = tb.page;
      await seedStorage(page, cloud.url, {
        auth_token: session.token,
        seller_data: JSON.stringify(session.seller),
      });
      await page.goto(`${cloud.url}/pos`);
      const till = page.getByRole('region', { name: 'Till' });
      await till.waitFor();
      // The bars are drawn behind the till, so its closing slide uncovers them.
      expect(await page.locator(CHROME).count()).toBeGreaterThan(0);
      const landmarks = await exposedLandmarks(page);
      expect(landmarks).toContain('region Till');
      expect(landmarks).not.toContain(`navigation ${nav}`);
      await page.keyboard.press('Control+k');
      const stops = await tabStops(page, 30);
      expect(stops).not.toContain('shell');
      expect(stops).toContain('till');
      // The palette's shortcut belongs to the top bar the till covers.
      expect(await page.getByRole('combobox', { name: 'Search or jump to' }).count()).toBe(0);
      await page.screenshot({ path: path.join(shots, `till-${width}.png`), fullPage: false });

      await page.evaluate(() => {
        history.pushState(null, '', '/');
        dispatchEvent(new PopStateEvent('popstate'));
      });
      await page.getByRole('navigation', { name: nav }).waitFor();
      // Chromium brings its accessibility tree up to date a moment after the change.
      await expect.poll(() => exposedLandmarks(page)).toContain(`navigation ${nav}`);
      expect(await tabStops(page, 30)).toContain('shell');
    },
  );
});
