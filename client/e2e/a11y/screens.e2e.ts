// Every screen built so far, against the demo shop, through axe-core: no serious or critical finding,
// one main landmark per page.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { api, seedStorage, signInByApi, type CloudSession } from '../session/helpers';
import { shot } from '../pos/helpers';
import { axeFindings, type AxeFinding } from './axe';

interface Listed {
  _id: string;
}

describe('accessibility of each screen against the demo shop', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let tb: TestBrowser | null = null;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  const first = async (path: string, key: string) => {
    const body = await api<Record<string, Listed[] | undefined>>(cloud.url, path, { token: session.token });
    const id = body[key]?.[0]?._id;
    if (!id) throw new Error(`the demo shop has nothing at ${path}`);
    return id;
  };

  async function settle(page: Page) {
    await page.waitForLoadState('networkidle').catch(() => undefined);
    await page
      .getByRole('progressbar', { name: 'Loading Tendora' })
      .waitFor({ state: 'detached', timeout: 15_000 })
      .catch(() => undefined);
    // Skeletons give way to content, and animations end.
    await page.waitForTimeout(800);
  }

  it(
    'finds nothing serious on the signed-out, back-office and till screens',
    { timeout: 180_000 },
    async () => {
      const product = await first('/products?limit=1', 'products');
      const order = await first('/orders?limit=1', 'orders');
      const customer = await first('/buyers?limit=1', 'buyers');
      const invoice = await first('/invoices?limit=1', 'invoices');
      const found: Record<string, AxeFinding[]> = {};
      const mains: Record<string, number> = {};

      tb = await openBrowser({ serviceHost: cloud.url, viewport: { width: 1280, height: 900 } });
      const page = tb.page;
      const check = async (name: string) => {
        await settle(page);
        found[name] = await axeFindings(page);
        mains[name] = await page.locator('main, [role="main"]').count();
      };

      for (const route of ['/login', '/register', '/forgot-password']) {
        await page.goto(`${cloud.url}${route}`);
        await check(route);
      }

      await seedStorage(page, cloud.url, {
        auth_token: session.token,
        seller_data: JSON.stringify(session.seller),
      });
      const screens = [
        '/',
        '/products',
        `/product/${product}`,
        '/orders',
        `/order/${order}`,
        '/drafts',
        `/create-order?customer_id=${customer}`,
        '/abandoned-checkouts',
        '/archived-orders',
        '/customers',
        `/customers/${customer}`,
        '/customers/new',
        '/notifications',
        '/settings/notifications',
        '/tools/invoices',
        '/tools/invoices/new',
        `/tools/invoices/${invoice}`,
        '/settings/general',
        '/settings/payments',
        '/settings/payments/payout',
        '/settings/verification',
      ];
      for (const route of screens) {
        await page.goto(`${cloud.url}${route}`);
        await check(route);
      }

      await page.goto(`${cloud.url}/pos`);
      await page.getByRole('button', { name: /^Sugar 1kg/ }).waitFor({ timeout: 20_000 });
      await check('/pos');
      await page.getByRole('button', { name: /^Sugar 1kg/ }).click();
      await page.getByRole('dialog').waitFor();
      await check('/pos add dialog');
      await page.keyboard.press('Enter');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await check('/pos with a cart');
      await page.keyboard.press('?');
      await page.getByRole('dialog', { name: 'Keyboard shortcuts' }).waitFor();
      await check('/pos shortcuts');
      await shot(page, 'till-shortcuts');
      await page.keyboard.press('Escape');
      await page.keyboard.press('F2');
      await page.getByRole('dialog', { name: 'Take payment' }).waitFor();
      await page.getByRole('button', { name: /^Cash/ }).click();
      await check('/pos payment');
      await page.keyboard.press('Escape');
      const till = page.getByRole('navigation', { name: 'Till menu' });
      await till.getByRole('button', { name: 'Orders' }).click();
      await check('/pos sales');
      await till.getByRole('button', { name: 'Customers' }).click();
      await check('/pos customers');

      await page.setViewportSize({ width: 600, height: 900 });
      await till.getByRole('button', { name: 'Sell' }).click();
      await page.getByRole('button', { name: 'View cart' }).click();
      await page.getByRole('dialog', { name: 'Cart' }).waitFor();
      await check('/pos narrow cart');

      const serious = Object.entries(found).filter(([, f]) => f.length > 0);
      expect(serious, JSON.stringify(serious, null, 1)).toEqual([]);
      const notOneMain = Object.entries(mains).filter(([, n]) => n !== 1);
      expect(notOneMain).toEqual([]);
      expect(tb.offLoopback).toEqual([]);
    },
  );
});
