// The till by keyboard and scanner alone: a three-item cash sale, scans into focused fields, and the
// focus coming back from every dialog to what opened it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { cartLines, openTill, shot, startTillRig, wedgeScan, type TillRig } from './helpers';

/** The accessible name of the focused element, as far as the journey needs it. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return '';
    return el.getAttribute('aria-label') ?? el.textContent?.trim() ?? '';
  });

/** Counts every key press the page sees, so the journey knows how many the cashier needed. */
async function countKeys(page: Page) {
  await page.evaluate(() => {
    const w = window as unknown as { keyCount: number };
    w.keyCount = 0;
    window.addEventListener('keydown', () => (w.keyCount += 1), { capture: true });
  });
  return () => page.evaluate(() => (window as unknown as { keyCount: number }).keyCount);
}

describe('the till by keyboard against the demo shop', () => {
  let rig: TillRig;
  beforeAll(async () => {
    rig = await startTillRig();
  });
  afterAll(async () => {
    await rig?.close();
  });

  it('rings up a three-item cash sale with three scans and at most eight keys', async () => {
    const tb = await rig.open();
    const page = tb.page;
    await openTill(page, rig.cloud.url);
    const keysSeen = await countKeys(page);
    let keys = 0;
    // At a person's pace: keys typed faster than any hand are a scanner's.
    const press = async (key: string) => {
      keys += 1;
      await page.waitForTimeout(90);
      await page.keyboard.press(key);
    };

    // Unga 210, Sugar 185, Cooking Oil 390: Ksh 785.
    // One item after the other, as a cashier scans them.
    const codes = ['TND-1001', 'TND-1002', 'TND-1003'];
    for (const [i, code] of codes.entries()) {
      await wedgeScan(page, code);
      await expect.poll(() => cartLines(page).count()).toBe(i + 1);
    }
    await expect.poll(() => page.getByLabel('Cart total').innerText()).toBe('Ksh 785');

    await press('F2');
    const sheet = page.getByRole('dialog', { name: 'Take payment' });
    await sheet.waitFor();
    // No sale yet on this device, so no remembered method: the focus is on the first, Cash.
    await expect.poll(() => focused(page)).toMatch(/^Cash/);
    await press('Enter');
    await expect.poll(() => focused(page)).toBe('Cash received');
    for (const d of '1000') await press(d);
    await expect.poll(() => sheet.getByLabel('Cash received').inputValue()).toBe('Ksh 1,000');
    await shot(page, 'till-keyboard-cash');
    await press('Enter');
    await sheet.getByLabel('Change').getByText('Ksh 215').waitFor();
    await expect.poll(() => focused(page)).toBe('New sale');
    await shot(page, 'till-keyboard-done');
    await press('Enter');
    await sheet.waitFor({ state: 'detached' });
    await expect.poll(() => cartLines(page).count()).toBe(0);

    expect(keys).toBeLessThanOrEqual(8);
    // Three scans of eight keys each (seven characters and Enter) and nothing else.
    expect(await keysSeen()).toBe(3 * 8 + keys);

    // The next sale opens with cash already chosen and its amount taking the keys.
    await wedgeScan(page, 'TND-1002');
    await page.keyboard.press('Control+Enter');
    await sheet.waitFor();
    await expect.poll(() => focused(page)).toBe('Cash received');
    expect(tb.offLoopback).toEqual([]);
  });

  it('keeps a scan out of the discount, the quantity and the search, and a typed key out of the code', async () => {
    const tb = await rig.open();
    const page = tb.page;
    await openTill(page, rig.cloud.url);
    await wedgeScan(page, 'TND-1002');
    const cart = page.getByRole('region', { name: 'Cart' });
    await cart.getByRole('heading', { name: 'Cart · 1' }).waitFor();

    const discount = cart.getByLabel('DISCOUNT (Ksh)');
    await discount.fill('20');
    await discount.focus();
    await wedgeScan(page, '6161000000034');
    await expect.poll(() => discount.inputValue()).toBe('20');
    await expect.poll(() => cart.getByLabel('Cart total').innerText()).not.toBe('Ksh 0');

    const search = page.getByRole('searchbox', { name: 'Search products' });
    await search.fill('sug');
    await search.focus();
    await wedgeScan(page, 'TND-1003');
    await expect.poll(() => search.inputValue()).toBe('sug');
    await expect.poll(() => cartLines(page).count()).toBe(2);

    // Enter in the search adds the one exact match.
    await search.fill('tnd-1001');
    await search.press('Enter');
    await expect.poll(() => cartLines(page).count()).toBe(3);

    // A key typed just before a scan is not part of the code.
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.keyboard.press('7');
    await page.waitForTimeout(120);
    await wedgeScan(page, 'TND-1002');
    await page.getByRole('status', { name: 'Scan result' }).getByText('Sugar 1kg').waitFor();

    // In the add dialog the quantity takes what is typed, Enter adds it, and a scan changes nothing.
    await page
      .getByRole('list', { name: 'Products' })
      .getByRole('button', { name: /^Cooking Oil 1L/ })
      .focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Cooking Oil 1L' });
    const quantity = dialog.getByLabel('Quantity of Cooking Oil 1L');
    await expect.poll(() => focused(page)).toBe('Quantity of Cooking Oil 1L');
    await page.keyboard.type('4');
    await page.waitForTimeout(250);
    await wedgeScan(page, '6161000000034');
    await expect.poll(() => quantity.inputValue()).toBe('4');
    await dialog.getByRole('button', { name: 'Add  ·  Ksh 1,560' }).waitFor();
    await quantity.focus();
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await expect
      .poll(() => cartLines(page).allInnerTexts())
      .toContainEqual(expect.stringContaining('Ksh 390 × 4'));
    expect(tb.offLoopback).toEqual([]);
  });

  it('gives the focus back to what opened each dialog and sheet', async () => {
    const tb = await rig.open();
    const page = tb.page;
    await openTill(page, rig.cloud.url);
    const returnsTo = async (opener: string, open: () => Promise<void>, dialogName: string | RegExp) => {
      await open();
      await page.getByRole('dialog', { name: dialogName }).waitFor();
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: dialogName }).waitFor({ state: 'detached' });
      await expect.poll(() => focused(page)).toMatch(opener);
    };

    const card = page.getByRole('button', { name: /^Sugar 1kg/ });
    await returnsTo(
      'Sugar 1kg',
      async () => {
        await card.focus();
        await page.keyboard.press('Enter');
      },
      'Sugar 1kg',
    );
    await card.click();
    await page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();

    const cart = page.getByRole('region', { name: 'Cart' });
    const line = cart.getByRole('listitem').first().getByRole('button');
    await returnsTo('Sugar 1kg', () => line.click(), 'Sugar 1kg');
    // After editing a line the next Tab carries on in the cart.
    await line.click();
    await page
      .getByRole('dialog')
      .getByRole('button', { name: /^Update/ })
      .click();
    await expect.poll(() => focused(page)).toContain('Sugar 1kg');
    await page.keyboard.press('Tab');
    await expect.poll(() => page.evaluate(() => !!document.activeElement?.closest('.pos-cart'))).toBe(true);

    const walkIn = cart.getByRole('button', { name: 'Walk-in customer' });
    await returnsTo('Walk-in customer', () => walkIn.click(), /customer/i);
    const charge = cart.getByRole('button', { name: /^CHARGE/ });
    await returnsTo('CHARGE', () => charge.click(), 'Take payment');
    await returnsTo('Branch', () => page.getByRole('button', { name: 'Branch' }).click(), 'Till branch');
    await returnsTo('Kiosk', () => page.getByRole('button', { name: 'Kiosk' }).click(), /kiosk|PIN/i);
    const scan = page.getByRole('button', { name: 'Scan with camera' });
    await returnsTo('Scan with camera', () => scan.click(), 'Scan barcode');
    await returnsTo(
      'Scan with camera',
      async () => {
        await scan.focus();
        await page.keyboard.press('?');
      },
      'Keyboard shortcuts',
    );

    await page.setViewportSize({ width: 600, height: 900 });
    const view = page.getByRole('button', { name: 'View cart' });
    await returnsTo('View cart', () => view.click(), 'Cart');
    await shot(page, 'till-600-keyboard');
    expect(tb.offLoopback).toEqual([]);
  });
});
