import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { look, startOrdersShop, type OrdersShop } from '../orders/helpers';
import { addProduct, openTill } from '../tender/helpers';

interface TemplateRow {
  _id: string;
  type: string;
  name: string;
  is_default?: boolean;
}

/** Keeps the print dialog from opening and hands back every document sent to it. */
async function stubPrintDialog(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const w = window as unknown as { __printed: string[] };
    w.__printed = [];
    new MutationObserver((changes) => {
      for (const change of changes)
        for (const node of change.addedNodes) {
          if (!(node instanceof HTMLIFrameElement) || node.title !== 'Print' || !node.contentWindow) continue;
          const frame = node;
          node.contentWindow.print = () => {
            w.__printed.push(frame.contentDocument?.documentElement.outerHTML ?? '');
          };
        }
    }).observe(document.documentElement, { childList: true, subtree: true });
  });
}

/** The documents in the print frames, newest last. */
const printed = (page: Page) =>
  page
    .locator('iframe[title="Print"]')
    .evaluateAll((frames: HTMLIFrameElement[]) =>
      frames
        .map((f) => f.contentDocument?.documentElement.outerHTML ?? '')
        .filter((h) => h.includes('</body>')),
    );

describe('order printer against the local cloud', () => {
  let shop: OrdersShop;

  beforeAll(async () => {
    shop = await startOrdersShop();
  });
  afterEach(async () => {
    expect(await shop.closeBrowsers()).toEqual([]);
  });
  afterAll(async () => {
    await shop?.stop();
  });

  it('prints three selected orders as one receipt job on the roll, one sheet each', async () => {
    const tb = await shop.open();
    const { page } = tb;
    await stubPrintDialog(page);
    await page.goto(`${shop.cloud.url}/tools/order-printer`);
    const rows = page.getByRole('list', { name: 'Orders' }).getByRole('checkbox');
    await rows.nth(9).waitFor({ timeout: 20_000 });
    await page.getByRole('button', { name: /^Receipt/ }).click();
    await page.getByText('Using your custom "Shop receipt" layout.', { exact: false }).waitFor();
    const picked: string[] = [];
    for (const i of [0, 2, 4]) {
      const row = rows.nth(i);
      picked.push(((await row.getAttribute('aria-label')) ?? '').replace(/^Order (\S+),.*$/, '$1'));
      await row.click();
    }
    await page.getByText('3 / 50').waitFor();
    await page.getByText(`Order ${picked[0]}`).waitFor();
    await look(page, 'order-printer-desktop');

    await page.getByRole('button', { name: 'Print 3 receipts' }).click();
    await expect.poll(async () => (await printed(page)).length, { timeout: 15_000 }).toBe(1);
    const [html = ''] = await printed(page);
    expect(html).toContain('<title>Shop receipt — 3 orders</title>');
    expect(html).toContain('@page{size:80mm auto;margin:0}');
    expect(html.match(/class="sheet receipt/g)).toHaveLength(3);
    for (const n of picked) expect(html).toContain(n);
    expect(html).toContain('Asante kwa kununua!');

    await page.setViewportSize({ width: 390, height: 844 });
    await look(page, 'order-printer-mobile');
  });

  it('edits a receipt template with a live preview, makes it the default, and the till prints with it', async () => {
    const tb = await shop.open();
    const { page } = tb;
    await stubPrintDialog(page);
    await page.goto(`${shop.cloud.url}/tools/order-printer/templates`);
    await page.getByText('Customized').first().waitFor({ timeout: 15_000 });
    await look(page, 'templates-desktop');
    await page.goto(`${shop.cloud.url}/tools/order-printer/templates/new?base=receipt`);
    const name = page.getByLabel('Template name');
    expect(await name.inputValue()).toBe('Receipt — custom');
    await name.fill('Till roll');
    await page.getByRole('button', { name: 'Create and edit' }).click();
    await page.getByRole('heading', { name: 'Till roll' }).waitFor({ timeout: 15_000 });

    const preview = page.locator('iframe[title="Print preview"]');
    expect(await preview.getAttribute('sandbox')).toBe('allow-scripts');
    await page.getByText('Footer', { exact: true }).click();
    await page.getByLabel('Thank-you message').fill('Karibu tena, Mama Mboga!');
    await expect
      .poll(async () => (await preview.getAttribute('srcdoc')) ?? '', { timeout: 5_000 })
      .toContain('Karibu tena, Mama Mboga!');
    // The preview cannot reach the app's storage or session.
    expect(await preview.evaluate((f: HTMLIFrameElement) => f.contentDocument)).toBeNull();
    await look(page, 'template-editor-desktop');

    await page.getByRole('switch', { name: 'Default for receipt' }).click();
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByRole('button', { name: 'Saved' }).waitFor();
    await page.setViewportSize({ width: 390, height: 844 });
    await page.getByRole('button', { name: 'Saved' }).waitFor();
    await look(page, 'template-editor-mobile');
    await page.setViewportSize({ width: 1280, height: 800 });
    const list = await shop.call<{ templates: TemplateRow[] }>('/sellers/me/print-templates?type=receipt');
    expect(list.templates.filter((t) => t.is_default).map((t) => t.name)).toEqual(['Till roll']);

    await openTill(page, shop.cloud.url);
    await addProduct(page, 'Sugar 1kg');
    await page.getByRole('button', { name: /^CHARGE/ }).click();
    const sheet = page.getByRole('dialog', { name: 'Take payment' });
    await sheet.getByRole('button', { name: /^Cash/ }).click();
    await sheet.getByRole('button', { name: 'Exact', exact: true }).click();
    await sheet.getByRole('button', { name: /^Confirm cash · Ksh/ }).click();
    await sheet.getByRole('region', { name: 'Sale complete' }).waitFor({ timeout: 15_000 });
    const printButton = sheet.getByRole('button', { name: /print/i }).first();
    if ((await printed(page)).length === 0) await printButton.click();
    await expect.poll(async () => (await printed(page)).length, { timeout: 10_000 }).toBeGreaterThan(0);
    const receipts = await printed(page);
    expect(receipts.at(-1)).toContain('Karibu tena, Mama Mboga!');

    await page.setViewportSize({ width: 390, height: 844 });
    await page.goto(`${shop.cloud.url}/tools/order-printer/templates/new`);
    await page.getByRole('button', { name: 'Create and edit' }).waitFor();
    await look(page, 'template-new-mobile');
  });
});
