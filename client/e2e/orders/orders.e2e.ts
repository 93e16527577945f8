import { readFileSync } from 'node:fs';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { offlineSaleEntry } from '../session/helpers';
import { look, recordListQueries, startOrdersShop, type OrdersShop } from './helpers';

interface OrderReply {
  _id: string;
  order_number: string;
  status?: string;
  archived?: boolean;
  etims_sync_status?: string;
}

/** The cells of one exported line: every cell quoted, inner quotes doubled. */
const cells = (line: string) =>
  line
    .slice(1, -1)
    .split('","')
    .map((c) => c.replace(/""/g, '"'));

describe('orders screens against the local cloud', () => {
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

  const firstOrders = async (limit = 5) =>
    (await shop.call<{ orders: OrderReply[]; total: number }>(`/orders?page=1&limit=${limit}`)).orders;

  it('lists a page of 20, sends the chosen filter and exports the loaded rows as CSV in the chosen columns', async () => {
    const tb = await shop.open();
    const queries = recordListQueries(tb.page);
    await tb.page.goto(`${shop.cloud.url}/orders`);
    const table = tb.page.getByRole('table', { name: 'Orders' });
    await table.getByRole('row').nth(20).waitFor({ timeout: 15_000 });
    expect(await table.getByRole('row').count()).toBe(21);
    expect(queries[0]?.get('limit')).toBe('20');
    expect(queries[0]?.get('filter')).toBe('all');
    await look(tb.page, 'orders-desktop');

    await tb.page.getByRole('button', { name: 'Unpaid', exact: true }).click();
    await expect.poll(() => queries.some((q) => q.get('filter') === 'unpaid')).toBe(true);
    // The service narrows the list: no paid order is left in it.
    await expect
      .poll(async () => {
        const badges = await table.locator('tbody tr td:nth-child(7)').allInnerTexts();
        return badges.length > 0 && !badges.includes('Paid');
      })
      .toBe(true);
    await tb.page.getByRole('button', { name: 'Last 7 days' }).click();
    await expect.poll(() => queries.some((q) => q.get('created_after') !== null)).toBe(true);
    await tb.page.getByRole('button', { name: 'All time' }).click();
    await tb.page.getByRole('button', { name: 'All', exact: true }).click();
    await table.getByRole('row').nth(20).waitFor();

    // Two chosen rows export in the shown order; the header is the fixed column order.
    const numbers = await table.locator('tbody tr td:nth-child(2)').allInnerTexts();
    await table.getByRole('checkbox', { name: `Select order ${numbers[1]}` }).check();
    await table.getByRole('checkbox', { name: `Select order ${numbers[0]}` }).check();
    await tb.page.getByRole('button', { name: 'Export' }).click();
    const [download] = await Promise.all([
      tb.page.waitForEvent('download'),
      tb.page.getByRole('menuitem', { name: 'Export as CSV' }).click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^orders-\d{4}-\d{2}-\d{2}\.csv$/);
    const lines = readFileSync(await download.path(), 'utf8').split('\n');
    expect(lines[0]).toBe('"Order","Date","Customer","Total","Payment","Fulfillment","Items","Status"');
    expect(lines.slice(1).map((l) => l.split(',')[0])).toEqual([`"${numbers[0]}"`, `"${numbers[1]}"`]);

    // The file's own columns: the customer dragged first, date and the statuses left out, the eTIMS
    // status added. The choice stays for the next export from the menu.
    await tb.page.getByRole('button', { name: 'Export' }).click();
    await tb.page.getByRole('menuitem', { name: 'Choose export columns' }).click();
    const panel = tb.page.getByRole('dialog', { name: 'Export columns' });
    const columns = panel.getByRole('list', { name: 'Export columns' }).getByRole('listitem');
    for (const name of ['Date', 'Payment', 'Fulfillment', 'Items', 'Status', 'eTIMS status'])
      await panel.getByRole('checkbox', { name, exact: true }).click();
    await columns.nth(2).dragTo(columns.nth(0));
    expect(
      (await columns.allInnerTexts()).slice(0, 3).map((t) => t.replace(/[^\p{L} ]/gu, '').trim()),
    ).toEqual(['Customer', 'Order', 'Date']);
    await look(tb.page, 'orders-export-columns');
    const chosen = await Promise.all([
      tb.page.waitForEvent('download'),
      panel.getByRole('button', { name: 'Export as CSV' }).click(),
    ]).then(async ([d]) => readFileSync(await d.path(), 'utf8').split('\n'));
    await panel.waitFor({ state: 'detached' });
    expect(chosen[0]).toBe('"Customer","Order","Total","eTIMS status"');
    const standard = lines.slice(1).map(cells);
    const expected = await Promise.all(
      standard.map(async ([number, , customer, total]) => {
        const href = await table.getByRole('link', { name: number, exact: true }).getAttribute('href');
        const order = await shop.call<OrderReply>(href?.replace('/order/', '/orders/') ?? '');
        return [customer, number, total, order.etims_sync_status ?? ''];
      }),
    );
    expect(chosen.slice(1).map(cells)).toEqual(expected);

    await tb.page.getByRole('button', { name: 'Export' }).click();
    const [again] = await Promise.all([
      tb.page.waitForEvent('download'),
      tb.page.getByRole('menuitem', { name: 'Export as CSV' }).click(),
    ]);
    expect(readFileSync(await again.path(), 'utf8').split('\n')).toEqual(chosen);

    // The table's own column choice carries over to the file on request.
    await tb.page.getByRole('button', { name: 'Columns and sort' }).click();
    const settings = tb.page.getByRole('dialog', { name: 'Columns' });
    await settings.getByRole('checkbox', { name: 'Channel', exact: true }).click();
    await tb.page.keyboard.press('Escape');
    await table.getByRole('columnheader', { name: 'Channel' }).waitFor({ state: 'detached' });
    await tb.page.getByRole('button', { name: 'Export' }).click();
    await tb.page.getByRole('menuitem', { name: 'Choose export columns' }).click();
    await panel.getByRole('button', { name: 'Same as table' }).click();
    const [likeTable] = await Promise.all([
      tb.page.waitForEvent('download'),
      panel.getByRole('button', { name: 'Export as CSV' }).click(),
    ]);
    expect(readFileSync(await likeTable.path(), 'utf8').split('\n')[0]).toBe(
      '"Order","Date","Customer","Total","Payment","Fulfillment","Items","Delivery status","Delivery method","Tags","eTIMS status"',
    );
  });

  it('opens an order with a failed eTIMS receipt, retries it and then shows the receipt with a local QR code', async () => {
    // The demo shop holds receipts KRA refused; the service lists them by their eTIMS status.
    const failed = await shop.call<{ orders: (OrderReply & { etims_last_error?: string })[] }>(
      '/orders?etims_sync_status=failed&limit=1',
    );
    const order = failed.orders[0];
    if (!order || order.etims_sync_status !== 'failed')
      throw new Error('the demo shop has no failed eTIMS receipt');
    const created = { order };
    const tb = await shop.open();
    await tb.page.goto(`${shop.cloud.url}/order/${created.order._id}`);
    await tb.page.getByRole('heading', { name: created.order.order_number }).waitFor({ timeout: 15_000 });
    await tb.page.getByText('eTIMS Failed').waitFor();
    await tb.page.getByText(order.etims_last_error ?? 'KRA could not process this receipt.').waitFor();
    await tb.page.getByText('We will retry automatically. You can also retry now.').waitFor();
    await look(tb.page, 'order-desktop');

    await tb.page.getByRole('button', { name: 'Retry eTIMS sync' }).click();
    await tb.page.getByText('eTIMS Pending').waitFor();
    await expect
      .poll(async () => (await shop.call<OrderReply>(`/orders/${created.order._id}`)).etims_sync_status, {
        timeout: 10_000,
      })
      .toBe('synced');
    await tb.page.reload();
    await tb.page.getByText('eTIMS Synced').waitFor({ timeout: 15_000 });
    await tb.page.getByRole('img', { name: 'eTIMS receipt QR code' }).waitFor();
    expect(await tb.page.getByRole('link', { name: 'Verify on KRA' }).getAttribute('href')).toMatch(
      /^http:\/\/127\.0\.0\.1:\d+\/r\//,
    );

    // The invoice prints from the shop's templates in a frame of its own, titled with the order number.
    const titles: string[] = [];
    tb.page.on('framenavigated', (f) => {
      if (f !== tb.page.mainFrame())
        void f.title().then(
          (t) => titles.push(t),
          () => undefined,
        );
    });
    await tb.page.getByRole('button', { name: 'Print / Download Invoice' }).click();
    await expect.poll(() => titles, { timeout: 10_000 }).toContain(`Invoice ${created.order.order_number}`);

    await tb.page.setViewportSize({ width: 390, height: 844 });
    await look(tb.page, 'order-mobile');
  });

  it('archives an order from its detail and brings it back from the archived list', async () => {
    const [order] = await firstOrders(1);
    if (!order) throw new Error('the demo shop has no orders');
    const tb = await shop.open();
    await tb.page.goto(`${shop.cloud.url}/order/${order._id}`);
    await tb.page.getByRole('heading', { name: order.order_number }).waitFor({ timeout: 15_000 });
    await tb.page.getByRole('button', { name: 'More actions' }).click();
    await tb.page.getByRole('menuitem', { name: 'Archive order' }).click();
    const dialog = tb.page.getByRole('alertdialog', { name: 'Archive order' });
    await dialog
      .getByText(`Archive order ${order.order_number}? It will be hidden from the active orders list.`)
      .waitFor();
    await dialog.getByRole('button', { name: 'Archive' }).click();
    await expect.poll(async () => (await shop.call<OrderReply>(`/orders/${order._id}`)).archived).toBe(true);
    await tb.page.getByRole('button', { name: 'More actions' }).click();
    await tb.page.getByRole('menuitem', { name: 'Unarchive order' }).waitFor();
    await tb.page.keyboard.press('Escape');

    await tb.page.goto(`${shop.cloud.url}/archived-orders`);
    const list = tb.page.getByRole('list', { name: 'Archived orders' });
    await list.getByText(order.order_number).waitFor({ timeout: 15_000 });
    await tb.page.getByRole('button', { name: `Unarchive ${order.order_number}` }).click();
    await tb.page
      .getByRole('alertdialog', { name: 'Unarchive order?' })
      .getByRole('button', { name: 'Unarchive' })
      .click();
    await list.getByText(order.order_number).waitFor({ state: 'detached' });
    await expect.poll(async () => (await shop.call<OrderReply>(`/orders/${order._id}`)).archived).toBe(false);
  });

  it('deletes a draft after asking, and sends a recovery message for an abandoned checkout', async () => {
    const draft = await shop.call<{ order: OrderReply }>('/orders/seller', {
      body: {
        status: 'draft',
        items: [{ title: 'Rice 5kg', price: 950, quantity: 1 }],
        item_count: 1,
        total: 950,
        customer: { first_name: 'Grace', last_name: 'Wairimu' },
      },
    });
    const number = draft.order.order_number;
    const tb = await shop.open();
    await tb.page.goto(`${shop.cloud.url}/drafts`);
    const list = tb.page.getByRole('list', { name: 'Draft orders' });
    await list.getByText(number).waitFor({ timeout: 15_000 });
    await tb.page.getByRole('searchbox', { name: 'Search drafts' }).fill('grace');
    await list.getByText('Grace Wairimu').waitFor();
    await look(tb.page, 'drafts-desktop');
    await tb.page.getByRole('button', { name: `Delete draft ${number}` }).click();
    const dialog = tb.page.getByRole('alertdialog', { name: 'Delete draft?' });
    await dialog.getByText(`${number} will be permanently removed.`).waitFor();
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await tb.page.getByText('No matches').waitFor();
    await expect
      .poll(async () =>
        (await shop.call<{ orders: OrderReply[] }>('/orders?status=draft')).orders.map((o) => o._id),
      )
      .not.toContain(draft.order._id);

    // The seeded checkouts: a recovery message sent from the list counts once the service took it.
    const before = (
      await shop.call<{
        checkouts: {
          _id: string;
          recovery_email_sent?: boolean;
          shipping_address?: { full_name?: string };
        }[];
      }>('/orders/abandoned')
    ).checkouts;
    const target = before.find((c) => !c.recovery_email_sent);
    if (!target) throw new Error('the demo shop has no checkout left to recover');
    await tb.page.goto(`${shop.cloud.url}/abandoned-checkouts`);
    const figures = tb.page.getByRole('region', { name: 'Abandoned checkouts figures' });
    const sentBefore = before.filter((c) => c.recovery_email_sent).length;
    await figures
      .getByText(`${Math.round((100 * sentBefore) / before.length)}%`)
      .waitFor({ timeout: 15_000 });
    const send = tb.page.getByRole('button', {
      name: `Send recovery to ${target.shipping_address?.full_name ?? 'Unknown'}`,
    });
    await send.click();
    await figures.getByText(`${Math.round((100 * (sentBefore + 1)) / before.length)}%`).waitFor();
    await expect
      .poll(
        async () =>
          (
            await shop.call<{ checkouts: { recovery_email_sent?: boolean }[] }>('/orders/abandoned')
          ).checkouts.filter((c) => c.recovery_email_sent).length,
      )
      .toBe(sentBefore + 1);
    await look(tb.page, 'abandoned-desktop');
  });

  it('with the network cut, lists the orders on this device under the offline-sales banner, and opens a queued sale', async () => {
    const served = await firstOrders(3);
    const sales = [offlineSaleEntry(1), offlineSaleEntry(2)];
    const tb = await shop.open({
      viewport: { width: 390, height: 844 },
      syncStore: {
        'table.orders': { rows: [...served, ...sales.map((s) => s.row)] },
        outbox: sales,
      },
      beforeBoot: async (b) => {
        await b.context.route('**/api/**', (route) => route.abort('internetdisconnected'));
      },
    });
    await tb.page.goto(`${shop.cloud.url}/orders`);
    await tb.page.getByRole('status', { name: '2 sales recorded offline' }).waitFor({ timeout: 15_000 });
    await tb.page.getByText('Showing orders saved on this device.').waitFor();
    const cards = tb.page.getByRole('list', { name: 'Orders' });
    for (const number of ['OFF-E2E1', 'OFF-E2E2', ...served.map((o) => o.order_number)]) {
      await cards.getByRole('link', { name: number }).waitFor();
    }
    await look(tb.page, 'orders-mobile-offline');

    // A queued sale opens by its client id too, from the copy on this device.
    await tb.page.goto(`${shop.cloud.url}/order/${sales[0]?.row.client_uuid ?? ''}`);
    await tb.page.getByRole('heading', { name: 'OFF-E2E1' }).waitFor({ timeout: 15_000 });
    await tb.page.getByText('Showing the copy saved on this device.').waitFor();
    await look(tb.page, 'order-mobile-offline');
  });
});
