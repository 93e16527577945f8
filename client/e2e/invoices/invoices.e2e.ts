import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { look, startOrdersShop, type OrdersShop } from '../orders/helpers';

interface InvoiceReply {
  _id: string;
  invoice_number: string;
  status: string;
  pay_url?: string;
}
interface OrderReply {
  _id: string;
  invoice_id?: string;
  payment?: { status?: string };
}
interface Unbilled {
  orders: { _id: string; order_number: string }[];
}

describe('customer invoices against the local cloud', () => {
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

  it('invoices two unbilled orders and a line, is paid through its link, voids another and prints', async () => {
    const buyers = await shop.call<{ customers: { _id: string; name: string }[] }>(
      '/invoices/customers/search?q=Juma',
    );
    const buyer = buyers.customers[0];
    if (!buyer) throw new Error('the demo shop has no business customer');
    const unbilled = () => shop.call<Unbilled>(`/invoices/customers/${buyer._id}/unbilled-orders`);
    const [first, second, third] = (await unbilled()).orders;
    if (!first || !second || !third)
      throw new Error('the business customer has fewer than three unbilled orders');

    const tb = await shop.open();
    const { page } = tb;
    await page.goto(`${shop.cloud.url}/tools/invoices`);
    const list = page.getByRole('list', { name: 'Invoices' });
    await list.getByRole('listitem').nth(2).waitFor({ timeout: 15_000 });
    await page.getByText('1 invoice past due').waitFor();
    await look(page, 'invoices-list-desktop');
    await page.getByRole('button', { name: 'Overdue', exact: true }).click();
    await expect.poll(() => list.getByRole('listitem').count()).toBe(1);
    await list.getByText(/Overdue · \d+d/).waitFor();

    // By keyboard: the form opens, the picker finds the customer and the pick fills the bill-to.
    await page.getByRole('button', { name: 'New invoice' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('heading', { name: 'New invoice' }).waitFor();
    await page.getByRole('button', { name: 'Pick from customers' }).focus();
    await page.keyboard.press('Enter');
    const picker = page.getByRole('dialog', { name: 'Pick a customer' });
    await page.keyboard.type('Juma');
    const result = picker.getByRole('button', { name: /Juma Traders Ltd/ });
    await expect.poll(() => picker.getByRole('button').count()).toBe(2); // the result and Close
    await result.focus();
    await page.keyboard.press('Enter');
    await picker.waitFor({ state: 'detached' });
    expect(await page.getByLabel('Customer or business name').inputValue()).toBe('Juma Traders Ltd');
    await page.getByText('UNBILLED ORDERS (3)').waitFor();

    await page.getByRole('checkbox', { name: `Invoice order ${first.order_number}` }).check();
    await page.getByRole('checkbox', { name: `Invoice order ${second.order_number}` }).check();
    await page.getByLabel('Line 1 description').fill('Delivery to Industrial Area');
    await page.getByLabel('Line 1 rate').fill('1,500');
    expect(await page.getByLabel('Line 1 rate').inputValue()).toBe('1500');
    await page.getByLabel('VAT %').fill('16');
    // A second line left with a price and no text would not be billed as shown: it is refused.
    await page.getByRole('button', { name: 'Add line' }).click();
    await page.getByLabel('Line 2 rate').fill('200');
    await page.getByRole('button', { name: 'Save & send' }).first().click();
    await page.getByText('Line 2 has no description. Describe it or remove the line.').waitFor();
    await page.getByRole('button', { name: 'Remove line 2' }).click();
    await look(page, 'invoices-new-desktop');

    await page.getByRole('button', { name: 'Save & send' }).first().click();
    await page.waitForURL(/\/tools\/invoices\/[0-9a-f]{24}$/, { timeout: 15_000 });
    const id = page.url().split('/').pop() ?? '';
    await page.getByText('Sent to customer — ').waitFor();
    const sent = await shop.call<InvoiceReply>(`/invoices/${id}`);
    expect(sent.status).toBe('sent');
    expect((await unbilled()).orders.map((o) => o._id)).toEqual([third._id]);
    await look(page, 'invoice-sent-desktop');

    // The customer opens the link and pays by card on the simulated checkout.
    await page.goto(sent.pay_url ?? '');
    await page.getByRole('heading', { name: `Invoice ${sent.invoice_number}` }).waitFor();
    await page.getByRole('button', { name: 'Pay by card' }).click();
    await page.getByRole('heading', { name: 'Simulated card checkout' }).waitFor();
    await page.getByRole('button', { name: 'Pay' }).click();
    await expect.poll(async () => (await shop.call<InvoiceReply>(`/invoices/${id}`)).status).toBe('paid');
    for (const o of [first, second]) {
      const order = await shop.call<OrderReply>(`/orders/${o._id}`);
      expect(order.payment?.status).toBe('paid');
      expect(order.invoice_id).toBe(id);
    }
    await page.goto(`${shop.cloud.url}/tools/invoices/${id}`);
    await page.getByText('Paid online').waitFor({ timeout: 15_000 });
    await page.getByText('Viewed by customer').waitFor();
    expect(await page.getByRole('button', { name: 'Mark paid' }).count()).toBe(0);

    // Printed through the shop's invoice template, in a frame titled with the number.
    const titles: string[] = [];
    page.on('framenavigated', (f) => {
      if (f !== page.mainFrame())
        void f.title().then(
          (t) => titles.push(t),
          () => undefined,
        );
    });
    await page.getByRole('button', { name: 'Print / Download' }).click();
    await expect.poll(() => titles, { timeout: 10_000 }).toContain(`Invoice ${sent.invoice_number}`);

    // Another invoice for the last order, voided: the order is unbilled again.
    const other = await shop.call<InvoiceReply>('/invoices', {
      body: {
        buyer_id: buyer._id,
        customer: { name: buyer.name, email: 'accounts@jumatraders.demo' },
        items: [],
        linked_order_ids: [third._id],
        client_uuid: 'e2e-void-1',
      },
    });
    await shop.call(`/invoices/${other._id}/send`, { body: {} });
    expect((await unbilled()).orders).toEqual([]);
    await page.goto(`${shop.cloud.url}/tools/invoices/${other._id}`);
    await page.getByRole('button', { name: 'Void' }).click();
    const dialog = page.getByRole('dialog', { name: 'Void invoice' });
    await dialog.getByLabel('Reason (optional)').fill('Billed on the wrong account');
    await dialog.getByRole('button', { name: 'Void invoice' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByText('Billed on the wrong account').first().waitFor();
    expect((await unbilled()).orders.map((o) => o._id)).toEqual([third._id]);
    expect((await shop.call<OrderReply>(`/orders/${third._id}`)).invoice_id).toBeUndefined();
    await page.setViewportSize({ width: 390, height: 844 });
    await look(page, 'invoice-void-mobile');
    await page.goto(`${shop.cloud.url}/tools/invoices/new?prefill_buyer=${buyer._id}`);
    await page.getByText('UNBILLED ORDERS (1)').waitFor({ timeout: 15_000 });
    await look(page, 'invoices-new-mobile');
    await page.getByLabel('Line 1 description').scrollIntoViewIfNeeded();
    await look(page, 'invoices-new-mobile-lines');
  });
});
