// The books in Chromium against the demo shop of a private local cloud: recording a paid expense with
// a photo of its receipt, and a save whose answer is lost being retried into one record.
import { readFileSync } from 'node:fs';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { api, seedStorage, signInByApi, type CloudSession } from '../session/helpers';

// The first bytes of a JPEG are what the service checks.
const PHOTO = Buffer.from([
  0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0xff, 0xd9,
]);
const SHOTS = process.env.TENDORA_SHOTS_DIR;

interface ExpenseRow {
  payee: string;
  amount_cents: number;
  receipt_ids: string[];
  client_uuid: string;
}

describe('expenses against the demo shop', () => {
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

  const shot = async (name: string) => {
    if (SHOTS && tb) await tb.page.screenshot({ path: `${SHOTS}/${name}.png`, fullPage: true });
  };

  const expensesBy = async (payee: string) =>
    (
      await api<{ expenses: ExpenseRow[] }>(cloud.url, '/sellers/me/accounting/expenses?limit=100', {
        token: session.token,
      })
    ).expenses.filter((e) => e.payee === payee);

  async function fillExpense(page: TestBrowser['page'], amount: string, payee: string) {
    await page.getByLabel('Amount (KES)').waitFor({ timeout: 15_000 });
    await page.getByLabel('Amount (KES)').fill(amount);
    await page.getByRole('combobox', { name: 'Category' }).click();
    await page.getByRole('option', { name: 'Transport' }).click();
    await page.getByLabel('Payee (optional)').fill(payee);
  }

  const saveBar = (page: TestBrowser['page']) =>
    page.getByRole('region', { name: 'Unsaved changes' }).getByRole('button', { name: 'Save', exact: true });

  it('records a paid expense with a photo receipt, seen in transactions and the export', async () => {
    const page = await open('/finance/expenses/new');
    await fillExpense(page, '1234.5', 'Kamau Boda');
    await page
      .getByLabel('Receipt image')
      .setInputFiles({ name: 'fuel.jpg', mimeType: 'image/jpeg', buffer: PHOTO });
    await page.getByRole('button', { name: 'Remove fuel.jpg' }).waitFor();
    await shot('expense-new-1280');
    await saveBar(page).click();
    await page.waitForURL(/\/finance\/expenses$/);
    await page.getByRole('link', { name: 'Kamau Boda' }).waitFor();
    await shot('expenses-1280');

    const [saved] = await expensesBy('Kamau Boda');
    expect(saved?.amount_cents).toBe(123450);
    expect(saved?.receipt_ids).toHaveLength(1);

    await page.getByRole('link', { name: 'Kamau Boda' }).click();
    await page.getByRole('button', { name: 'View receipt 1' }).waitFor();
    await shot('expense-detail-1280');
    const popup = page.waitForEvent('popup');
    await page.getByRole('button', { name: 'View receipt 1' }).click();
    const win = await popup;
    await win.waitForLoadState();
    expect(win.url()).toMatch(/\/api\/v1\/accounting\/receipt-files\//);
    // The signed link opens without a session; the bytes are the photo that was attached.
    const bytes = Buffer.from(await (await fetch(win.url())).arrayBuffer());
    expect(bytes.equals(PHOTO)).toBe(true);

    await page.goto(`${cloud.url}/finance/transactions`);
    await page.getByText('Expense · Transport · Kamau Boda').waitFor({ timeout: 15_000 });
    await shot('transactions-1280');

    await page.goto(`${cloud.url}/finance`);
    await page.getByRole('heading', { name: "Today's sales" }).waitFor({ timeout: 15_000 });
    await shot('finance-1280');
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Export' }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe('transactions.csv');
    const csv = readFileSync((await file.path()) ?? '', 'utf8');
    expect(csv).toContain('Expense · Transport · Kamau Boda,-123450,KES');
  });

  it('keeps a save whose answer was lost locked, and its retry records one expense', async () => {
    const page = await open('/finance/expenses/new', 390);
    await fillExpense(page, '250', 'Lost Answer Ltd');
    const sent: string[] = [];
    // The service records the first save, but its answer never reaches the page.
    await page.route('**/sellers/me/accounting/expenses', async (route) => {
      if (route.request().method() !== 'POST') return route.continue();
      sent.push(route.request().postData() ?? '');
      if (sent.length === 1) {
        await route.fetch();
        return route.abort('timedout');
      }
      return route.continue();
    });
    await page.getByRole('button', { name: 'Save', exact: true }).first().click();
    await page.getByText(/Fields are locked so retrying cannot create a different expense/).waitFor();
    expect(await page.getByLabel('Amount (KES)').isDisabled()).toBe(true);
    await page.getByRole('link', { name: '‹ Expenses' }).click();
    await page
      .getByText('Confirm the previous save before leaving this expense.', { exact: true })
      .first()
      .waitFor();
    expect(page.url()).toMatch(/\/finance\/expenses\/new$/);
    await shot('expense-locked-390');
    await page.getByRole('button', { name: 'Save', exact: true }).first().click();
    await page.waitForURL(/\/finance\/expenses$/);
    await page.getByRole('link', { name: 'Lost Answer Ltd' }).waitFor();
    await shot('expenses-390');

    expect(sent).toHaveLength(2);
    expect(JSON.parse(sent[1] ?? '')).toEqual(JSON.parse(sent[0] ?? ''));
    expect(await expensesBy('Lost Answer Ltd')).toHaveLength(1);
  });

  it('shows the money accounts and the Finances tab on a phone', async () => {
    const page = await open('/finance/accounts', 390);
    await page.getByRole('heading', { name: 'KCB Business' }).waitFor({ timeout: 15_000 });
    await shot('accounts-390');
    await page.goto(`${cloud.url}/finance`);
    await page.getByRole('heading', { name: 'Recent activity' }).waitFor({ timeout: 15_000 });
    await shot('finance-390');
  });
});
