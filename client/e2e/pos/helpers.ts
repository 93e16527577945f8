// Set-up of the till's browser journeys: a private local cloud with the demo shop and browsers that
// open already signed in as its owner.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { repoRoot, startCloud, type RunningCloud } from '../fixtures/cloud';
import { signInByApi, type CloudSession } from '../session/helpers';

export const SHOTS_DIR = process.env.TENDORA_SHOTS_DIR ?? path.join(repoRoot, 'build/shots/pos');

export interface TillRig {
  cloud: RunningCloud;
  session: CloudSession;
  open(options?: {
    viewport?: { width: number; height: number };
    local?: Record<string, string>;
  }): Promise<TestBrowser>;
  close(): Promise<void>;
}

export async function startTillRig(): Promise<TillRig> {
  const cloud = await startCloud({ seed: 'demo' });
  const browsers: TestBrowser[] = [];
  try {
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    const session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
    return {
      cloud,
      session,
      async open(options = {}) {
        const tb = await openBrowser({ serviceHost: cloud.url, viewport: options.viewport });
        browsers.push(tb);
        const local = {
          auth_token: session.token,
          seller_data: JSON.stringify(session.seller),
          ...options.local,
        };
        // Only on the first page load, so a reload sees what the app itself stored.
        await tb.context.addInitScript((values) => {
          if (localStorage.getItem('auth_token')) return;
          for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
        }, local);
        return tb;
      },
      async close() {
        for (const tb of browsers) await tb.close().catch(() => undefined);
        await cloud.stop();
      },
    };
  } catch (err) {
    await cloud.stop();
    throw err;
  }
}

/** Opens the till and waits for the demo shop's products from the local table. */
export async function openTill(page: Page, base: string): Promise<void> {
  await page.goto(`${base}/pos`);
  await page.getByRole('button', { name: 'Sugar 1kg' }).waitFor({ timeout: 20_000 });
}

export async function shot(page: Page, name: string): Promise<void> {
  mkdirSync(SHOTS_DIR, { recursive: true });
  // Let the slide-in of a cart or sheet finish first.
  await page.waitForTimeout(400);
  await page.screenshot({ path: path.join(SHOTS_DIR, `${name}.png`) });
}

/**
 * Types a code as a keyboard-wedge scanner does: a few milliseconds per key, then Enter. The page
 * draws two frames first (any long task has ended), so a busy test machine's pauses between injected
 * keys are not mistaken for a person typing (a real scanner's keys carry their own times).
 */
export async function wedgeScan(page: Page, code: string): Promise<void> {
  await page.evaluate(
    () => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
  );
  await page.keyboard.type(code, { delay: 5 });
  await page.keyboard.press('Enter');
}

export const cartLines = (page: Page) => page.getByRole('list', { name: 'Cart lines' }).getByRole('listitem');
