import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { cartLines, openTill, shot, startTillRig, wedgeScan, type TillRig } from './helpers';

describe('the till against the demo shop', () => {
  let rig: TillRig;
  beforeAll(async () => {
    rig = await startTillRig();
  });
  afterAll(async () => {
    await rig?.close();
  });

  // Tap, search and scan build the cart; a customer and a percentage typed as 150 finish it.
  async function ringUpSale(page: Page, label: string) {
    await page.getByRole('button', { name: 'Sugar 1kg' }).click();
    await page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();
    await expect.poll(() => cartLines(page).count()).toBe(1);

    await page.getByRole('searchbox', { name: 'Search products' }).fill('cooking');
    await page.getByRole('button', { name: 'Cooking Oil 1L' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'More Cooking Oil 1L' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Add  ·  Ksh 780' }).click();
    await page.getByRole('searchbox', { name: 'Search products' }).fill('');

    await page.locator('body').click({ position: { x: 5, y: 5 } });
    // The demo's third product, Cooking Oil, by SKU: one more unit.
    await wedgeScan(page, 'tnd-1003');
    await page.getByRole('status').getByText('Cooking Oil 1L').waitFor();
    await wedgeScan(page, 'NO-SUCH-CODE');
    await page.getByRole('status').getByText('Unknown code').waitFor();
    await expect
      .poll(() => cartLines(page).allInnerTexts())
      .toEqual([expect.stringContaining('Sugar 1kg'), expect.stringContaining('Ksh 390 × 3')]);
    const cart = page.getByRole('region', { name: 'Cart' });
    await expect.poll(() => cart.getByRole('heading').innerText()).toBe('Cart · 4');

    await cart.getByRole('button', { name: 'Walk-in customer' }).click();
    await page.getByRole('searchbox', { name: 'Search customers' }).fill('amina');
    await page.getByRole('button', { name: /Amina Wafula/ }).click();
    await cart.getByRole('button', { name: 'Amina Wafula' }).waitFor();

    await cart.getByRole('button', { name: '%' }).click();
    await cart.getByLabel('DISCOUNT (%)').fill('150');
    await cart.getByText('Discount · 100%').waitFor();
    await expect.poll(() => cart.getByLabel('DISCOUNT (%)').inputValue()).toBe('100');
    await expect.poll(() => cart.getByLabel('Cart total').innerText()).toBe('Ksh 0');
    await expect.poll(() => cart.getByRole('button', { name: /^CHARGE/ }).innerText()).toBe('CHARGE');
    await shot(page, label);
  }

  it('builds a cart by tap, search and scanner, with a customer and a capped percentage', async () => {
    const tb = await rig.open();
    await openTill(tb.page, rig.cloud.url);
    await shot(tb.page, 'till-1280-empty');
    await ringUpSale(tb.page, 'till-1280-cart');
    await tb.page.getByRole('button', { name: 'CHARGE', exact: true }).click();
    await tb.page.getByRole('dialog', { name: 'Take payment' }).waitFor();
    expect(tb.offLoopback).toEqual([]);
  });

  it('does the same with the network cut', async () => {
    const tb = await rig.open();
    await openTill(tb.page, rig.cloud.url);
    await tb.context.setOffline(true);
    await ringUpSale(tb.page, 'till-1280-offline');
    await tb.context.setOffline(false);
    expect(tb.offLoopback).toEqual([]);
  });

  it('at 600 px the cart is a bar over a bottom navigation', async () => {
    const tb = await rig.open({ viewport: { width: 600, height: 900 } });
    await openTill(tb.page, rig.cloud.url);
    await tb.page.getByRole('button', { name: 'Sugar 1kg' }).click();
    await tb.page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();
    const bar = tb.page.getByLabel('Cart summary');
    await expect.poll(() => bar.innerText()).toContain('1 item · Ksh 185');
    await shot(tb.page, 'till-600');
    await bar.getByRole('button', { name: 'View cart' }).click();
    const sheet = tb.page.getByRole('dialog', { name: 'Cart' });
    await sheet.getByRole('button', { name: 'CHARGE  Ksh 185' }).waitFor();
    await shot(tb.page, 'till-600-cart');
    await sheet.getByRole('button', { name: 'Close' }).click();
    await bar.waitFor();
    expect(tb.offLoopback).toEqual([]);
  });

  it("lists the shop's sales by day from the local table, with the sale sheet", async () => {
    const tb = await rig.open();
    const { page } = tb;
    await openTill(page, rig.cloud.url);
    const till = page.getByRole('region', { name: 'Till' });
    await till.getByRole('button', { name: 'Orders', exact: true }).click();
    const strip = page.getByRole('definition');
    await expect.poll(() => strip.count()).toBe(3);
    const firstSale = page.locator('.pos-list .pos-item').first();
    await firstSale.waitFor({ timeout: 15_000 });
    await shot(page, 'till-1280-sales');
    await firstSale.click();
    const sheet = page.getByRole('dialog');
    await sheet.getByText('Totals').waitFor();
    await sheet.getByRole('heading', { name: 'Customer' }).waitFor();
    await shot(page, 'till-1280-sale-sheet');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Cash', exact: true }).click();
    await expect
      .poll(async () => (await page.locator('.pos-list .pos-item').allInnerTexts()).length)
      .toBeGreaterThan(0);
    expect(tb.offLoopback).toEqual([]);
  });

  it('enters kiosk mode with a new PIN, keeps /orders on the till, and leaves with the PIN', async () => {
    const tb = await rig.open();
    const { page } = tb;
    await openTill(page, rig.cloud.url);
    await page.getByRole('button', { name: 'Kiosk' }).click();
    const pad = (digits: string) => async () => {
      for (const d of digits)
        await page
          .getByRole('group', { name: 'PIN keypad' })
          .getByRole('button', { name: d, exact: true })
          .click();
    };
    await page.getByRole('dialog', { name: 'Set exit PIN' }).waitFor();
    await pad('2580')();
    await page.getByRole('dialog', { name: 'Confirm PIN' }).waitFor();
    await pad('2580')();
    await page.getByRole('button', { name: 'Staff exit' }).waitFor();
    const till = page.getByRole('region', { name: 'Till' });
    expect(await till.getByRole('button', { name: 'Orders', exact: true }).count()).toBe(0);
    const stored = await page.evaluate(() => localStorage.getItem('kiosk_exit_pin'));
    expect(stored).not.toContain('2580');

    await page.getByRole('button', { name: 'Sugar 1kg' }).click();
    await page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();
    await page.getByRole('region', { name: 'My Order' }).waitFor();
    await shot(page, 'till-kiosk');

    await page.goto(`${rig.cloud.url}/orders`);
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/pos');
    await page.getByRole('button', { name: 'Staff exit' }).click();
    await pad('1111')();
    await page.getByText('Wrong PIN. Try again.').waitFor();
    await pad('2580')();
    await till.getByRole('button', { name: 'Kiosk' }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem('kiosk_active'))).toBe('0');
    expect(tb.offLoopback).toEqual([]);
  });

  it('empties the kiosk cart after 90 s without a touch', async () => {
    const tb = await rig.open({ local: { kiosk_active: '1', kiosk_exit_pin: 'salt:digest' } });
    const { page } = tb;
    await page.clock.install();
    await openTill(page, rig.cloud.url);
    await page.getByRole('button', { name: 'Sugar 1kg' }).click();
    await page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();
    await expect.poll(() => cartLines(page).count()).toBe(1);
    await page.clock.runFor(60_000);
    expect(await cartLines(page).count()).toBe(1);
    await page.clock.runFor(35_000);
    await expect.poll(() => cartLines(page).count()).toBe(0);
    expect(tb.offLoopback).toEqual([]);
  });
});
