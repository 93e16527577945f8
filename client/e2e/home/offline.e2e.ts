// The back office with the service unreachable: the home, the customer book and the orders list say
// what this device knows, and never show a zero nobody counted.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { TestBrowser } from '../fixtures/browser';
import { look, startOrdersShop, type OrdersShop } from '../orders/helpers';
import { offlineSaleEntry } from '../session/helpers';

const cut = async (b: TestBrowser): Promise<void> => {
  await b.context.route('**/api/**', (route) => route.abort('internetdisconnected'));
};

describe('offline, the back office tells the truth', () => {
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

  it("home shows today's sales and counts from this device, marked so, and dashes where it knows nothing", async () => {
    const sale = offlineSaleEntry(1).row;
    const draft = { ...offlineSaleEntry(2).row, order_number: 'OFF-DRAFT', status: 'draft', total: 999 };
    const tb = await shop.open({
      syncStore: { 'table.orders': { rows: [sale, draft] }, 'table.products': { rows: [] } },
      beforeBoot: cut,
    });
    await tb.page.goto(`${shop.cloud.url}/`);
    await tb.page.getByText('From this device · offline').waitFor({ timeout: 15_000 });
    expect(await tb.page.getByLabel('Sales amount').textContent()).toMatch(/^Ksh\s?180$/);
    expect(await tb.page.locator('div[aria-label="Orders"]').textContent()).toBe('1');
    await tb.page.getByText('OFF-E2E1').first().waitFor();
    await look(tb.page, 'home-offline-device');

    const blank = await shop.open({ beforeBoot: cut });
    await blank.page.goto(`${shop.cloud.url}/`);
    await blank.page.locator('div[aria-label="Orders"]').waitFor({ timeout: 15_000 });
    await expect.poll(() => blank.page.locator('div[aria-label="Orders"]').textContent()).toBe('—');
    expect(await blank.page.getByLabel('Sales amount').textContent()).toBe('—');
    for (const lie of [/^Ksh\s?0$/, 'No orders yet', /0 \/ 4/])
      expect(await blank.page.getByText(lie).count()).toBe(0);
    await look(blank.page, 'home-offline-blank');
  });

  it('the customer book shows the figures rows carry, a dash where they carry none, and works out the segments', async () => {
    const at = new Date().toISOString();
    const regular = {
      _id: '64b0000000000000000000a1',
      first_name: 'Regular',
      last_name: 'Buyer',
      email: 'regular@buyer.test',
      total_orders: 3,
      total_spent: 450_000,
      created_at: at,
    };
    const bare = {
      _id: '64b0000000000000000000a2',
      first_name: 'Bare',
      last_name: 'Row',
      email: 'bare@buyer.test',
      created_at: at,
    };
    const tb = await shop.open({
      syncStore: { 'table.customers': { rows: [regular, bare] } },
      beforeBoot: cut,
    });
    await tb.page.goto(`${shop.cloud.url}/customers`);
    const table = tb.page.getByRole('table', { name: 'Customers' });
    const row = (name: string) => table.getByRole('row').filter({ hasText: name });
    await row('Regular Buyer').getByText('3 orders').waitFor({ timeout: 15_000 });
    await row('Regular Buyer')
      .getByText(/^Ksh\s4,500$/)
      .waitFor();
    expect(await row('Bare Row').getByText('—').count()).toBeGreaterThanOrEqual(2);
    expect(await table.getByText(/^0 orders$|^Ksh\s0$/).count()).toBe(0);
    await look(tb.page, 'customers-offline');

    await tb.page.getByRole('tab', { name: 'Returning' }).click();
    await expect.poll(() => table.getByRole('row').count()).toBe(2);
    await row('Regular Buyer').waitFor();
  });

  it('the orders list leaves drafts and archived orders out of "All", as the service does', async () => {
    const sale = offlineSaleEntry(1).row;
    const draft = { ...offlineSaleEntry(2).row, order_number: 'OFF-DRAFT', status: 'draft' };
    const archived = { ...offlineSaleEntry(3).row, order_number: 'OFF-ARCH', archived: true };
    const tb = await shop.open({
      syncStore: { 'table.orders': { rows: [sale, draft, archived] } },
      beforeBoot: cut,
    });
    await tb.page.goto(`${shop.cloud.url}/orders`);
    await tb.page.getByText('Showing orders saved on this device.').waitFor({ timeout: 15_000 });
    await tb.page.getByRole('link', { name: 'OFF-E2E1' }).first().waitFor();
    for (const hidden of ['OFF-DRAFT', 'OFF-ARCH'])
      expect(await tb.page.getByRole('link', { name: hidden }).count()).toBe(0);
  });

  it("notifications say the service can't be reached, in plain words and without an empty list under it", async () => {
    const tb = await shop.open({ beforeBoot: cut });
    await tb.page.goto(`${shop.cloud.url}/notifications`);
    await tb.page.getByText("Can't reach the server. Check the connection.").waitFor({ timeout: 15_000 });
    for (const text of ['No notifications yet', 'Network Error'])
      expect(await tb.page.getByText(text).count()).toBe(0);
  });
});
