// Journeys of faults a cashier met: a sold cart left on the till, a cancelled prompt paid after the
// cart was recorded by cash, and a sale held for confirmation forgotten by a reload.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { TestBrowser } from '../fixtures/browser';
import { addProduct, openTill, sheet, shot, startTenderRig, type TenderRig } from './helpers';

interface OrderRow {
  _id: string;
  order_number?: string;
  offline_number?: string;
  tax_id?: string;
  status?: string;
  payment?: { status?: string };
}

interface ProductRow {
  title?: string;
  stock?: number;
}

describe('the road of a sale, mended', () => {
  let rig: TenderRig;
  beforeAll(async () => {
    rig = await startTenderRig(['--payment-outcome', 'manual']);
  }, 90_000);
  afterAll(async () => {
    await rig?.close();
  });

  let tb: TestBrowser | undefined;
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = undefined;
  });

  const allOrders = async () =>
    (await rig.api<{ orders?: OrderRow[] }>('GET', '/orders?limit=500')).body.orders ?? [];
  const sugarStock = async () => {
    const res = await rig.api<{ products?: ProductRow[] }>('GET', '/products/me?search=Sugar');
    return res.body.products?.find((p) => p.title === 'Sugar 1kg')?.stock;
  };
  const successOf = (page: Page) => sheet(page).getByRole('region', { name: 'Sale complete' });

  async function ringUp(page: Page): Promise<void> {
    await openTill(page, rig.cloud.url);
    await addProduct(page, 'Sugar 1kg');
    await page.getByRole('button', { name: /^CHARGE/ }).click();
    await sheet(page).waitFor();
  }

  it('starts the next sale however the success screen is left, so the sold cart cannot be charged again', async () => {
    tb = await rig.open();
    const { page } = tb;
    for (const leave of ['Escape', 'Close'] as const) {
      await ringUp(page);
      const dlg = sheet(page);
      await page.keyboard.press('Escape');
      await dlg.waitFor({ state: 'detached' });
      await page.getByLabel('Search products').fill('Sug');
      await page.getByRole('button', { name: /^CHARGE/ }).click();
      await dlg.getByRole('button', { name: /^Cash/ }).click();
      await dlg.getByRole('button', { name: 'Exact' }).click();
      await dlg.getByRole('button', { name: /^Confirm cash/ }).click();
      await successOf(page).waitFor();
      if (leave === 'Escape') await page.keyboard.press('Escape');
      else await dlg.getByRole('button', { name: 'Close' }).click();
      await dlg.waitFor({ state: 'detached' });
      expect(await page.getByRole('button', { name: /^CHARGE/ }).count()).toBe(0);
      // The next sale starts with an empty search too.
      expect(await page.getByLabel('Search products').inputValue()).toBe('');
      await page.reload();
    }
  });

  it('cancels an open prompt on the service before recording cash, and keeps its late payment apart', async () => {
    tb = await rig.open();
    const { page } = tb;
    const stockBefore = await sugarStock();
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^M-Pesa/ }).click();
    await dlg.getByLabel('CUSTOMER PHONE').fill('0712345678');
    const checkout = page.waitForResponse((r) => r.url().endsWith('/pos/checkout'));
    await dlg.getByRole('button', { name: /^Send prompt/ }).click();
    const prompt = (await (await checkout).json()) as { order_id: string; order_number: string };
    await dlg.getByText('Prompt sent to 0712345678').waitFor();
    const cancelled = page.waitForResponse((r) => r.url().endsWith(`/pos/orders/${prompt.order_id}/cancel`));
    await dlg.getByRole('button', { name: 'Cancel', exact: true }).click();
    await cancelled;
    await dlg.getByRole('button', { name: 'Back to payment methods' }).click();

    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await dlg.getByRole('button', { name: 'Exact' }).click();
    await dlg.getByRole('button', { name: /^Confirm cash/ }).click();
    await dlg.getByText(/^An M-Pesa prompt of Ksh/).waitFor();
    await dlg.getByRole('button', { name: 'Record anyway' }).click();
    await successOf(page).waitFor();
    await dlg.getByText(`The M-Pesa prompt ${prompt.order_number} was cancelled on the service.`).waitFor();

    // The customer pays the cancelled prompt after all.
    expect((await rig.api('POST', `/dev/payments/${prompt.order_id}`, { status: 'paid' })).status).toBe(200);
    await page
      .getByText(`Payment received for a cancelled sale: refund or keep (${prompt.order_number}).`)
      .first()
      .waitFor({ timeout: 15_000 });
    await shot(page, 'tender-paid-after-cancel');
    const orders = await allOrders();
    const late = orders.find((o) => o._id === prompt.order_id);
    expect(late).toMatchObject({ status: 'cancelled', payment: { status: 'paid_after_cancel' } });
    // Only the cash sale takes the stock, once it has synced.
    await expect
      .poll(async () => (await allOrders()).filter((o) => o.offline_number?.startsWith('OFF-')).length, {
        timeout: 30_000,
      })
      .toBeGreaterThan(0);
    await expect.poll(sugarStock, { timeout: 10_000 }).toBe((stockBefore ?? 0) - 1);
  });

  it('keeps a sale held for confirmation through a reload and confirms it on its key, recorded once', async () => {
    tb = await rig.open();
    const { page } = tb;
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await dlg.getByRole('button', { name: 'Exact' }).click();
    await dlg.getByText('Business sale (B2B)').click();
    await dlg.getByLabel('KRA PIN').fill('A987654321Z');
    const keys: string[] = [];
    await page.route('**/pos/sale', async (route) => {
      keys.push((route.request().postDataJSON() as { client_uuid: string }).client_uuid);
      await route.fetch();
      await route.abort('connectionreset');
    });
    await dlg.getByRole('button', { name: /^Confirm cash/ }).click();
    await dlg.getByRole('region', { name: 'Confirming the sale' }).waitFor();
    await page.unroute('**/pos/sale');

    // The till reloads before anyone presses "Try again": the held sale comes back and is confirmed.
    const again = page.waitForRequest((r) => r.url().endsWith('/pos/sale'));
    await page.reload();
    keys.push(((await again).postDataJSON() as { client_uuid: string }).client_uuid);
    await successOf(page).waitFor({ timeout: 20_000 });
    await shot(page, 'tender-held-after-reload');
    expect(keys).toHaveLength(2);
    expect(new Set(keys).size).toBe(1);
    expect((await allOrders()).filter((o) => o.tax_id === 'A987654321Z')).toHaveLength(1);
    expect(await page.evaluate(() => localStorage.getItem('tendora.pos.held_sale'))).toBeNull();
  });
});
