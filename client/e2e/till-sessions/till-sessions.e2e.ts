// A whole shift at the till: open it with a float, sell by cash and M-Pesa, pay out 200, refund a
// line in cash, close it 50 shillings short and read the Z report at a loopback printer; then the
// same shift with the network cut, whose sales, refund and shift reach the cloud exactly once.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { TestBrowser } from '../fixtures/browser';
import { addProduct, openTill, sheet, shot, startTenderRig, type TenderRig } from '../tender/helpers';

interface Shift {
  _id: string;
  status?: string;
  expected_cash?: number;
  counted_cash?: number;
  difference?: number;
  movements?: { kind: string; amount: number }[];
}
interface Row {
  _id: string;
  till_session_id?: string;
  order_number?: string;
  refund_status?: string;
  payments?: { method: string; amount: number }[];
}

describe('a shift at the till', () => {
  let rig: TenderRig;
  let tb: TestBrowser | undefined;
  beforeAll(async () => {
    rig = await startTenderRig(['--payment-outcome', 'manual']);
  }, 90_000);
  afterAll(async () => {
    await rig?.close();
  });
  afterEach(async () => {
    if (tb) expect(tb.offLoopback).toEqual([]);
    await tb?.close();
    tb = undefined;
  });

  const printer = () => ({
    enabled: true,
    transport: 'lan',
    host: '127.0.0.1',
    port: rig.printer.port,
    autoPrintOnSale: true,
    openDrawerOnCash: true,
  });
  const sessions = async () => (await rig.api<{ sessions: Shift[] }>('GET', '/till-sessions')).body.sessions;
  const orders = async () => (await rig.api<{ orders: Row[] }>('GET', '/orders?limit=500')).body.orders;
  const refunds = async () => (await rig.api<{ refunds: Row[] }>('GET', '/refunds')).body.refunds;
  const shiftPanel = (page: Page) => page.getByRole('dialog', { name: /shift/i });

  async function openShift(page: Page): Promise<void> {
    await page.getByRole('button', { name: 'Open shift' }).click();
    await shiftPanel(page).getByLabel('Opening float').fill('2000');
    await shiftPanel(page).getByRole('button', { name: 'Open shift' }).click();
    await shiftPanel(page).getByText('Expected cash').waitFor();
    await shiftPanel(page).getByRole('button', { name: 'Close', exact: true }).click();
  }

  async function sellCash(page: Page): Promise<void> {
    await addProduct(page, 'Sugar 1kg');
    await addProduct(page, 'Cooking Oil 1L');
    await page.getByRole('button', { name: /^CHARGE/ }).click();
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^Cash/ }).click();
    await dlg.getByRole('button', { name: '1,000', exact: true }).click();
    await dlg.getByRole('button', { name: 'Confirm cash · Ksh 575' }).click();
    await dlg.getByRole('button', { name: 'New sale' }).click();
    await dlg.waitFor({ state: 'detached' });
  }

  async function payOut(page: Page): Promise<void> {
    await page.getByRole('button', { name: 'Shift', exact: true }).click();
    await shiftPanel(page).getByRole('button', { name: 'Pay out' }).click();
    await shiftPanel(page).getByLabel('Pay out amount').fill('200');
    await shiftPanel(page).getByLabel('Reason').fill('Bread delivery');
    await shiftPanel(page).getByRole('button', { name: 'Record pay out' }).click();
    await shiftPanel(page).getByText('-Ksh 200').waitFor();
    await shiftPanel(page).getByRole('button', { name: 'Close', exact: true }).click();
  }

  async function refundOil(page: Page): Promise<void> {
    await page.getByRole('button', { name: 'Orders', exact: true }).click();
    await page
      .getByRole('button', { name: /Ksh 575/ })
      .first()
      .click();
    await page.getByRole('button', { name: 'Return items' }).click();
    const dlg = page.getByRole('dialog', { name: 'Return items' });
    await dlg.getByRole('button', { name: 'One more Cooking Oil 1L' }).click();
    await shot(page, 'till-return');
    await dlg.getByRole('button', { name: 'Refund Ksh 390' }).click();
    await dlg.getByText('Refunded Ksh 390').waitFor();
    await dlg.getByRole('button', { name: 'Done' }).click();
    await page.getByRole('button', { name: 'Sell', exact: true }).click();
  }

  async function closeShort(page: Page, expected: string): Promise<void> {
    await page.getByRole('button', { name: 'Shift', exact: true }).click();
    await shiftPanel(page).getByText(expected).waitFor();
    await shot(page, 'till-shift-open');
    await shiftPanel(page).getByRole('button', { name: 'Close shift' }).click();
    await shiftPanel(page).getByRole('button', { name: 'Total', exact: true }).click();
    await shiftPanel(page).getByLabel('Cash counted').fill('1935');
    await shiftPanel(page).getByText('Short by Ksh 50').waitFor();
    await shot(page, 'till-shift-close');
    await shiftPanel(page).getByRole('button', { name: 'Close shift and print Z report' }).click();
    await shiftPanel(page).getByText('Shift closed · Short by Ksh 50').waitFor();
    await shiftPanel(page).getByRole('button', { name: 'Done' }).click();
  }

  function zReport(jobs: Buffer[]): string {
    const z = jobs.find((j) => j.toString('utf8').includes('Z REPORT'));
    expect(z, 'a Z report reached the printer').toBeDefined();
    return (z ?? Buffer.alloc(0)).toString('utf8');
  }

  const line = (label: string, value: string) => label + ' '.repeat(48 - label.length - value.length) + value;

  it('sells cash and M-Pesa, pays out, refunds in cash and closes 50 short with the Z report printed', async () => {
    tb = await rig.open({ host: true, printer: printer() });
    const { page } = tb;
    const before = rig.printer.jobs.length;
    await openTill(page, rig.cloud.url);
    await openShift(page);
    await sellCash(page);

    await addProduct(page, 'Sugar 1kg');
    await page.getByRole('button', { name: /^CHARGE/ }).click();
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^M-Pesa/ }).click();
    await dlg.getByLabel('CUSTOMER PHONE').fill('0712345678');
    const checkout = page.waitForResponse((r) => r.url().endsWith('/pos/checkout'));
    await dlg.getByRole('button', { name: /^Send prompt/ }).click();
    const pending = (await (await checkout).json()) as { order_id: string };
    await rig.api('POST', `/dev/payments/${pending.order_id}`, { status: 'paid' });
    await dlg.getByRole('button', { name: 'New sale' }).click({ timeout: 15_000 });

    await payOut(page);
    await refundOil(page);
    // The M-Pesa sale came from the service: the shift counts it once the pull has brought it.
    await closeShort(page, 'Ksh 1,985');

    await expect
      .poll(() => rig.printer.jobs.slice(before).some((j) => j.toString('utf8').includes('Z REPORT')))
      .toBe(true);
    const z = zReport(rig.printer.jobs.slice(before));
    for (const want of [
      line('  Cash', 'KES 575.00'),
      line('  M-Pesa', 'KES 188.00'),
      line('Number of sales', '2'),
      line('  Cash', '-KES 390.00'),
      line('Opening float', 'KES 2,000.00'),
      line('Paid out', '-KES 200.00'),
      line('Expected cash', 'KES 1,985.00'),
      line('Counted cash', 'KES 1,935.00'),
      line('Difference', '-KES 50.00'),
    ])
      expect(z).toContain(want);
    expect(z.endsWith('\x1dVB\x03')).toBe(true);
    const creditNote = rig.printer.jobs.slice(before).find((j) => j.toString('utf8').includes('CREDIT NOTE'));
    expect(creditNote?.toString('utf8')).toContain(line('  1 x KES 390.00', '-KES 390.00'));

    await expect.poll(async () => (await sessions()).filter((s) => s.status === 'closed').length).toBe(1);
    const shift = (await sessions()).find((s) => s.status === 'closed');
    expect(shift).toMatchObject({ expected_cash: 1985, counted_cash: 1935, difference: -50 });
    await expect
      .poll(async () => (await orders()).filter((o) => o.refund_status === 'partially_refunded').length)
      .toBe(1);
  });

  it('keeps the same shift with the network cut and delivers it exactly once', async () => {
    const known = new Set((await sessions()).map((s) => s._id));
    tb = await rig.open({ host: true, printer: printer() });
    const { page, context } = tb;
    const before = rig.printer.jobs.length;
    await openTill(page, rig.cloud.url);
    await context.setOffline(true);
    await openShift(page);
    await sellCash(page);

    await addProduct(page, 'Sugar 1kg');
    await page.getByRole('button', { name: /^CHARGE/ }).click();
    const dlg = sheet(page);
    await dlg.getByRole('button', { name: /^M-Pesa/ }).click();
    await dlg.getByRole('button', { name: 'Record M-Pesa · Ksh 185' }).click();
    await dlg.getByRole('button', { name: 'New sale' }).click();

    await payOut(page);
    await refundOil(page);
    await closeShort(page, 'Ksh 1,985');
    const z = zReport(rig.printer.jobs.slice(before));
    expect(z).toContain(line('  M-Pesa', 'KES 185.00'));
    expect(z).toContain(line('Difference', '-KES 50.00'));

    await context.setOffline(false);
    const mine = async () => (await sessions()).filter((s) => !known.has(s._id));
    await expect
      .poll(async () => (await mine()).map((s) => s.status), { timeout: 45_000 })
      .toEqual(['closed']);
    const id = (await mine())[0]?._id ?? '';
    const counts = async () => [
      (await orders()).filter((o) => o.till_session_id === id).length,
      (await refunds()).filter((r) => r.till_session_id === id).length,
      (await mine()).length,
    ];
    await expect.poll(counts, { timeout: 45_000 }).toEqual([2, 1, 1]);
    // Later pulls and retries must not deliver anything a second time.
    await page.waitForTimeout(2_000);
    expect(await counts()).toEqual([2, 1, 1]);
    expect((await mine())[0]).toMatchObject({ expected_cash: 1985, counted_cash: 1935, difference: -50 });
  });
  it('takes a split payment by keyboard alone, lists both payments, and reprints a COPY without the drawer', async () => {
    tb = await rig.open({ host: true, printer: printer() });
    const { page } = tb;
    await openTill(page, rig.cloud.url);
    const before = rig.printer.jobs.length;
    await page.getByRole('searchbox').first().focus();
    await page.keyboard.type('Sugar 1kg', { delay: 80 });
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: /^CHARGE/ }).waitFor();
    await page.keyboard.press('F2');
    const dlg = sheet(page);
    await dlg.waitFor();
    for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Split payment');
    await page.keyboard.press('Enter');
    await page.keyboard.type('100', { delay: 80 });
    await page.keyboard.press('Tab');
    await page.keyboard.type('qft12abc34', { delay: 80 });
    await page.keyboard.press('Tab');
    await page.keyboard.type('100', { delay: 80 });
    await dlg.getByText('Change Ksh 15').waitFor();
    await shot(page, 'till-split');
    await page.keyboard.press('Enter');
    await sheet(page).getByRole('region', { name: 'Sale complete' }).waitFor();
    await expect.poll(() => rig.printer.jobs.length).toBe(before + 1);
    const receipt = (rig.printer.jobs.at(-1) ?? Buffer.alloc(0)).toString('utf8');
    for (const want of [
      line('Payment', 'SPLIT'),
      line('M-Pesa', 'KES 100.00'),
      line('  M-Pesa code', 'QFT12ABC34'),
      line('Cash', 'KES 100.00'),
      line('Change', 'KES 15.00'),
    ])
      expect(receipt).toContain(want);
    expect(receipt.includes('\x1bp\x00')).toBe(true);
    await page.keyboard.press('Enter');
    await dlg.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Orders', exact: true }).click();
    await page
      .getByRole('button', { name: /Ksh 185/ })
      .first()
      .click();
    await page.getByRole('button', { name: 'Reprint receipt' }).click();
    await expect.poll(() => rig.printer.jobs.length).toBe(before + 2);
    const copy = rig.printer.jobs.at(-1) ?? Buffer.alloc(0);
    expect(copy.subarray(0, 16).toString('latin1')).toBe('\x1b@\x1ba\x01\x1bE\x01\x1d!\x11COPY\n');
    expect(copy.includes(Buffer.from([0x1b, 0x70]))).toBe(false);
    expect(copy.toString('utf8')).toContain(line('Change', 'KES 15.00'));
  });
});
