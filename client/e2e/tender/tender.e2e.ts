import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { TestBrowser } from '../fixtures/browser';
import { addProduct, openTill, sheet, shot, startPrinter, startTenderRig, type TenderRig } from './helpers';

const DRAWER_KICK = Buffer.from([0x1b, 0x70]);

interface OrderRow {
  _id: string;
  order_number?: string;
  offline_order_number?: string;
  total?: number;
  tax_id?: string;
  payment?: { method?: string; status?: string };
}

describe('the road of a sale through the till and the tender sheet', () => {
  let rig: TenderRig;
  beforeAll(async () => {
    rig = await startTenderRig(['--payment-outcome', 'manual']);
  }, 90_000);
  afterAll(async () => {
    await rig?.close();
  });

  async function allOrders(): Promise<OrderRow[]> {
    const res = await rig.api<{ orders?: OrderRow[] }>('GET', '/orders?limit=500');
    return res.body.orders ?? [];
  }

  async function ringUp(page: Page): Promise<void> {
    await openTill(page, rig.cloud.url);
    await addProduct(page, 'Sugar 1kg');
    await addProduct(page, 'Cooking Oil 1L');
    await page.getByRole('button', { name: /^CHARGE/ }).click();
    await sheet(page).waitFor();
  }

  async function payCash(page: Page, chip: string): Promise<void> {
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await dlg.getByRole('button', { name: chip, exact: true }).click();
    await dlg.getByRole('button', { name: /^Confirm cash · Ksh/ }).click();
  }

  const successOf = (page: Page) => sheet(page).getByRole('region', { name: 'Sale complete' });

  async function salesTab(page: Page, number: string) {
    await page.getByRole('button', { name: 'Orders' }).click();
    return page.getByRole('button', { name: new RegExp(number) }).first();
  }

  let tb: TestBrowser | undefined;
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = undefined;
  });

  it('takes cash with change, prints with the drawer pulse, and the sale syncs once to eTIMS', async () => {
    tb = await rig.open({
      host: true,
      printer: {
        enabled: true,
        transport: 'lan',
        host: '127.0.0.1',
        port: rig.printer.port,
        autoPrintOnSale: true,
        openDrawerOnCash: true,
      },
    });
    const { page } = tb;
    const before = rig.printer.jobs.length;
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await shot(page, 'tender-cash');
    await dlg.getByRole('button', { name: '1,000', exact: true }).click();
    await dlg.getByText('Change Ksh 425').waitFor();
    await dlg.getByRole('button', { name: 'Confirm cash · Ksh 575' }).click();
    const done = successOf(page);
    await done.getByRole('status', { name: 'Change' }).waitFor();
    expect(await done.getByRole('status', { name: 'Change' }).innerText()).toContain('Ksh 425');
    await shot(page, 'tender-cash-success');

    await expect.poll(() => rig.printer.jobs.length, { timeout: 10_000 }).toBe(before + 1);
    const job = rig.printer.jobs.at(-1) ?? Buffer.alloc(0);
    expect(job.includes(DRAWER_KICK)).toBe(true);
    expect(job.toString('latin1')).toContain('Sugar 1kg');
    await done.getByRole('button', { name: 'Printed' }).waitFor();

    // The device's "OFF-" number turns into the service's once the outbox has delivered the sale.
    await done.getByText(/^Sale TND-/).waitFor({ timeout: 20_000 });
    const number = (await done.getByText(/^Sale TND-/).innerText()).replace('Sale ', '');
    const matching = (await allOrders()).filter((o) => o.order_number === number);
    expect(matching).toHaveLength(1);
    expect(matching[0]?.offline_order_number).toMatch(/^OFF-/);
    expect(matching[0]?.total).toBe(575);

    await done.getByRole('button', { name: 'New sale' }).click();
    await dlg.waitFor({ state: 'detached' });
    const row = await salesTab(page, number);
    await expect.poll(() => row.innerText(), { timeout: 20_000 }).toContain('eTIMS ✓');
  });

  it('records a cash sale with the network cut, shows it as Syncing, and syncs it exactly once', async () => {
    tb = await rig.open();
    const { page, context } = tb;
    await ringUp(page);
    await context.setOffline(true);
    await sheet(page).getByText('Offline - the sale is saved on this device and syncs later.').waitFor();
    await payCash(page, 'Exact');
    const done = successOf(page);
    await done
      .getByText("Saved on this device - it will sync and get its KRA eTIMS receipt when you're back online.")
      .waitFor();
    const offNumber = (await done.getByText(/^Sale OFF-/).innerText()).replace('Sale ', '');
    await shot(page, 'tender-offline-success');
    await done.getByRole('button', { name: 'New sale' }).click();
    const row = await salesTab(page, offNumber);
    await expect.poll(() => row.innerText()).toContain('Syncing');

    await context.setOffline(false);
    await expect
      .poll(async () => (await allOrders()).filter((o) => o.offline_order_number === offNumber).length, {
        timeout: 45_000,
        interval: 500,
      })
      .toBe(1);
    // A later pull or stream event must not deliver it a second time.
    await page.waitForTimeout(2_000);
    expect((await allOrders()).filter((o) => o.offline_order_number === offNumber)).toHaveLength(1);
  });

  it('takes M-Pesa by a prompt that the customer pays', async () => {
    tb = await rig.open();
    const { page } = tb;
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: 'M-Pesa Ksh 584' }).click();
    await dlg.getByLabel('CUSTOMER PHONE').fill('0712345678');
    const checkout = page.waitForResponse((r) => r.url().endsWith('/pos/checkout'));
    await dlg.getByRole('button', { name: 'Send prompt · Ksh 584' }).click();
    const order = (await (await checkout).json()) as { order_id: string; order_number: string };
    await dlg.getByText('Prompt sent to 0712345678').waitFor();
    await dlg.getByText(`Ksh 584 · ${order.order_number}`).waitFor();
    await shot(page, 'tender-mpesa-waiting');
    const decided = await rig.api('POST', `/dev/payments/${order.order_id}`, { status: 'paid' });
    expect(decided.status).toBeLessThan(300);
    const done = successOf(page);
    await done.getByText('Paid via M-Pesa - KRA eTIMS receipt is generated automatically.').waitFor({
      timeout: 10_000,
    });
    expect(await done.getByLabel('Amount paid').innerText()).toBe('Ksh 584');
    await done.getByText(/^M-Pesa \S+/).waitFor();
    await shot(page, 'tender-mpesa-success');
  });

  it('ends an unanswered M-Pesa prompt after 120 s and sends it again on the same order', async () => {
    tb = await rig.open();
    const { page } = tb;
    await page.clock.install();
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^M-Pesa/ }).click();
    await dlg.getByLabel('CUSTOMER PHONE').fill('0712345678');
    const checkout = page.waitForResponse((r) => r.url().endsWith('/pos/checkout'));
    await dlg.getByRole('button', { name: /^Send prompt/ }).click();
    const order = (await (await checkout).json()) as { order_id: string };
    await dlg.getByText('Prompt sent to 0712345678').waitFor();
    await page.clock.fastForward(121_000);
    await dlg.getByText('Not confirmed').waitFor({ timeout: 10_000 });
    await dlg
      .getByText('No confirmation received. The customer may have missed the prompt - send it again.')
      .waitFor();
    await shot(page, 'tender-mpesa-timeout');
    const retry = page.waitForRequest((r) => r.url().includes('/retry-stk'));
    await dlg.getByRole('button', { name: 'Send again' }).click();
    expect((await retry).url()).toContain(`/pos/orders/${order.order_id}/retry-stk`);
    await dlg.getByText('Prompt sent to 0712345678').waitFor();
  });

  it('takes a card payment through the simulated checkout, and drops an unpaid one after 300 s', async () => {
    tb = await rig.open();
    const { page } = tb;
    await page.clock.install();
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: 'Card Ksh 592' }).click();
    await dlg.getByText('Card fee (2.9%)').waitFor();
    let checkout = page.waitForResponse((r) => r.url().endsWith('/pos/checkout'));
    await dlg.getByRole('button', { name: 'Generate QR · Ksh 592' }).click();
    const first = (await (await checkout).json()) as { order_id: string };
    await dlg.getByRole('img', { name: 'Card payment QR code' }).waitFor();
    const box = await dlg.getByRole('img', { name: 'Card payment QR code' }).boundingBox();
    expect(box?.width).toBe(220);
    await shot(page, 'tender-card-qr');
    await page.clock.fastForward(301_000);
    await dlg
      .getByText('No confirmation received. Ask the customer to try again or pick another payment method.')
      .waitFor({ timeout: 10_000 });

    checkout = page.waitForResponse((r) => r.url().endsWith('/pos/checkout'));
    await dlg.getByRole('button', { name: 'Generate QR · Ksh 592' }).click();
    const second = (await (await checkout).json()) as { order_id: string };
    expect(second.order_id).not.toBe(first.order_id);
    await dlg.getByRole('img', { name: 'Card payment QR code' }).waitFor();
    await rig.api('POST', `/dev/payments/${second.order_id}`, { status: 'paid' });
    await page.clock.fastForward(3_000);
    const done = successOf(page);
    await done.getByText('Syncing now - KRA eTIMS receipt is generated automatically.').waitFor({
      timeout: 10_000,
    });
    expect(await done.getByLabel('Amount paid').innerText()).toBe('Ksh 592');
    await done.getByRole('button', { name: 'Copy receipt link' }).waitFor();
  });

  it('holds a B2B sale whose answer was lost and confirms it on the same key, recorded once', async () => {
    tb = await rig.open();
    const { page } = tb;
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await dlg.getByRole('button', { name: 'Exact' }).click();
    await dlg.getByText('Business sale (B2B)').click();
    await dlg.getByLabel('KRA PIN').fill('A123456789Z');
    // The service records the sale, but its answer never reaches the till.
    const keys: string[] = [];
    await page.route('**/pos/sale', async (route) => {
      keys.push((route.request().postDataJSON() as { client_uuid: string }).client_uuid);
      await route.fetch();
      await route.abort('connectionreset');
    });
    await dlg.getByRole('button', { name: /^Confirm cash/ }).click();
    const held = dlg.getByRole('region', { name: 'Confirming the sale' });
    await held.getByText(/^Confirming the sale/).waitFor();
    await shot(page, 'tender-held');
    expect(await dlg.getByRole('button', { name: 'Close' }).isDisabled()).toBe(true);
    await page.unroute('**/pos/sale');
    const again = page.waitForRequest((r) => r.url().endsWith('/pos/sale'));
    await held.getByRole('button', { name: 'Try again' }).click();
    keys.push(((await again).postDataJSON() as { client_uuid: string }).client_uuid);
    await successOf(page).waitFor();
    expect(new Set(keys).size).toBe(1);
    const recorded = (await allOrders()).filter((o) => o.tax_id === 'A123456789Z');
    expect(recorded).toHaveLength(1);
  });

  it('prints through the dialog in a plain browser, and says so when the printer cannot be reached', async () => {
    const closed = await startPrinter();
    await closed.close();
    for (const host of [false, true]) {
      tb = await rig.open({
        host,
        printer: {
          enabled: true,
          transport: 'lan',
          host: '127.0.0.1',
          port: closed.port,
          autoPrintOnSale: true,
        },
      });
      const { page } = tb;
      await ringUp(page);
      await payCash(page, 'Exact');
      const done = successOf(page);
      await done.waitFor();
      const frame = page.locator('iframe[title="Print"]');
      await frame.waitFor({ state: 'attached', timeout: 10_000 });
      const doc = await frame.evaluate((f: HTMLIFrameElement) => ({
        title: f.contentDocument?.title ?? '',
        html: f.contentDocument?.documentElement.outerHTML ?? '',
      }));
      expect(doc.title).toMatch(/^Receipt OFF-/);
      expect(doc.html).toContain('@page{size:80mm auto;margin:0}');
      expect(doc.html).toContain('Sugar 1kg');
      const notice = done.getByText('Could not reach printer (127.0.0.1). Opened print dialog instead.');
      if (host) await notice.waitFor();
      else expect(await notice.count()).toBe(0);
      expect(tb.offLoopback).toEqual([]);
      await tb.close();
    }
    tb = undefined;
  });

  it('refuses a B2B sale with a KRA PIN offline with its text, and records it once reconnected', async () => {
    tb = await rig.open();
    const { page, context } = tb;
    await ringUp(page);
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await dlg.getByText('Business sale (B2B)').click();
    const confirm = dlg.getByRole('button', { name: /^Confirm cash/ });
    await dlg.getByRole('button', { name: 'Exact' }).click();
    expect(await confirm.isDisabled()).toBe(true);
    await dlg.getByLabel('KRA PIN').fill('p05123456');
    await dlg.getByText('P or A + 9 digits + a letter, e.g. P051234567X').waitFor();
    await dlg.getByLabel('KRA PIN').fill('p051234567x');
    expect(await dlg.getByLabel('KRA PIN').inputValue()).toBe('P051234567X');
    await context.setOffline(true);
    await dlg.getByText('B2B sales need a live connection for KRA buyer-PIN validation.').waitFor();
    await confirm.click();
    await dlg
      .getByText(
        'Business (B2B) sales with a KRA PIN need a live connection for eTIMS buyer validation. Reconnect and try again.',
      )
      .waitFor();
    await shot(page, 'tender-b2b-offline');
    await context.setOffline(false);
    const sale = page.waitForResponse((r) => r.url().endsWith('/pos/sale'));
    await confirm.click();
    const reply = (await (await sale).json()) as { order_id: string };
    await successOf(page).waitFor();
    const stored = (await allOrders()).filter((o) => o._id === reply.order_id);
    expect(stored).toHaveLength(1);
    expect(stored[0]?.tax_id).toBe('P051234567X');
  });
});
