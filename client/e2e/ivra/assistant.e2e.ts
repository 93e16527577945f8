// The assistant in Chromium against the demo shop: drafts handed to their forms, and a failed turn
// retried with the same request.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { seedStorage, signInByApi, type CloudSession } from '../session/helpers';

const SHOTS = process.env.TENDORA_SHOTS_DIR;

describe('the assistant against the demo shop', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let tb: TestBrowser | null = null;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
  });
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = null;
  });
  afterAll(async () => {
    await cloud?.stop();
  });

  async function open(route: string, width = 1280) {
    tb = await openBrowser({ serviceHost: cloud.url, viewport: { width, height: 900 } });
    await seedStorage(tb.page, cloud.url, {
      auth_token: session.token,
      seller_data: JSON.stringify(session.seller),
    });
    await tb.page.goto(`${cloud.url}${route}`);
    return tb.page;
  }

  async function ask(page: Awaited<ReturnType<typeof open>>, text: string) {
    const box = page.getByRole('textbox', { name: 'Ask Ivra...' });
    await box.fill(text);
    await box.press('Enter');
  }

  it('drafts an expense and opens it in the expense form with the amount filled', async () => {
    const page = await open('/finance/expenses');
    await page.getByRole('button', { name: 'Open Ivra' }).click();
    await page.getByText('What can I help you with?').waitFor();
    await page.getByText('Suggested for Finance › Expenses').waitFor();
    await ask(page, 'record an expense of 1,200 for transport yesterday');
    const card = page.getByRole('region', { name: 'Expense draft' });
    await card.waitFor();
    await card.getByText('Note: transport').waitFor();
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/ivra-expense.png` });
    await card.getByRole('button', { name: 'Review expense' }).click();
    await page.waitForURL(/\/finance\/expenses\/new\?ivraDraft=[0-9a-f]{24}$/);
    await page.getByText('Prepared by Ivra.', { exact: false }).waitFor();
    await expect.poll(() => page.getByLabel('Amount').first().inputValue()).toBe('1200.00');
  });

  it('drafts an order for a demo customer and hands it to the order screen', async () => {
    const page = await open('/orders', 390);
    await page.getByRole('button', { name: 'Open Ivra' }).click();
    await ask(page, 'make an order for Wanjiku: 2 sugar 1kg and a soda');
    const card = page.getByRole('region', { name: 'Order draft' });
    await card.getByText('2 products · 3 units').waitFor();
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/ivra-order-390.png` });
    await card.getByRole('button', { name: 'Review order' }).click();
    await page.waitForURL(/\/create-order\?ivraOrderDraft=[0-9a-f]{24}$/);
    // On a narrow screen the sheet steps aside for the form, which fills from the shop's records.
    expect(await page.getByRole('dialog', { name: 'Ivra' }).count()).toBe(0);
    await page.getByText('Prepared by Ivra.', { exact: false }).waitFor();
    await page.getByText('Sugar 1kg').first().waitFor();
    await page.getByText('Soda 500ml').first().waitFor();
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/ivra-order-form-390.png`, fullPage: true });
  });

  it('shows a failed turn with Retry and sends it again under the same request id', async () => {
    const page = await open('/');
    const sent: string[] = [];
    let fail = true;
    await page.route('**/sellers/me/ivra/conversations/*/messages', async (route) => {
      sent.push(JSON.parse(route.request().postData() ?? '{}').request_id);
      if (fail)
        await route.fulfill({
          status: 503,
          contentType: 'application/json',
          body: '{"error":"Down for a moment"}',
        });
      else await route.continue();
    });
    await page.getByRole('button', { name: 'Open Ivra' }).click();
    await ask(page, 'How much did we sell today?');
    await page.getByText('Down for a moment').waitFor();
    fail = false;
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.getByText(/Paid sales today: Ksh/).waitFor();
    expect(sent).toHaveLength(2);
    expect(sent[1]).toBe(sent[0]);
    await page.getByRole('textbox', { name: 'Ask Ivra...' }).press('Escape');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')))
      .toBe('Open Ivra');
  });
});
