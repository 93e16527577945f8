// Set-up of the order journeys: a demo shop on a private local cloud, its owner signed in through the
// service's own login, and pages that open with that session stored.
import type { Page } from 'playwright-core';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { api, seedStorage, signInByApi, type CloudSession } from '../session/helpers';

export interface OrdersShop {
  cloud: RunningCloud;
  session: CloudSession;
  call: <T>(path: string, init?: { method?: string; body?: unknown }) => Promise<T>;
  open: (options?: {
    viewport?: { width: number; height: number };
    syncStore?: Record<string, unknown>;
    beforeBoot?: (tb: TestBrowser) => Promise<void>;
  }) => Promise<TestBrowser>;
  closeBrowsers: () => Promise<string[]>;
  stop: () => Promise<void>;
}

export async function startOrdersShop(): Promise<OrdersShop> {
  const cloud = await startCloud({ seed: 'demo' });
  if (!cloud.owner) throw new Error('the demo seed printed no owner login');
  const session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
  const browsers: TestBrowser[] = [];
  return {
    cloud,
    session,
    call: (path, init = {}) => api(cloud.url, path, { ...init, token: session.token }),
    async open({ viewport, syncStore, beforeBoot } = {}) {
      const tb = await openBrowser({ serviceHost: cloud.url, ...(viewport ? { viewport } : {}) });
      browsers.push(tb);
      await seedStorage(
        tb.page,
        cloud.url,
        { auth_token: session.token, seller_data: JSON.stringify(session.seller) },
        syncStore,
      );
      await beforeBoot?.(tb);
      return tb;
    },
    async closeBrowsers() {
      const off = browsers.flatMap((b) => b.offLoopback);
      for (const tb of browsers.splice(0)) await tb.close().catch(() => undefined);
      return off;
    },
    stop: () => cloud.stop(),
  };
}

/** The list requests the page sent to the service, as their query parameters. */
export function recordListQueries(page: Page): URLSearchParams[] {
  const seen: URLSearchParams[] = [];
  page.on('request', (req) => {
    const url = new URL(req.url());
    if (url.pathname === '/api/v1/orders' && req.method() === 'GET') seen.push(url.searchParams);
  });
  return seen;
}

/** A screenshot to look at by eye, kept under the system's temporary folder. */
export async function look(page: Page, name: string): Promise<void> {
  const dir = process.env.TENDORA_E2E_SHOTS;
  if (!dir) return;
  // Screens slide in; wait for the stack to settle.
  await page.waitForTimeout(600);
  await page.screenshot({ path: `${dir}/${name}.png`, fullPage: true });
}
