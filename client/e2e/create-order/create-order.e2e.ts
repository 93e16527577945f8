// The back-office order form in a real browser against the local cloud: a paid order for a demo
// customer, a draft saved and reopened, a sale whose answer was lost recorded on the device and
// synced once, and a business sale with a KRA PIN refused while offline.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { look, startOrdersShop, type OrdersShop } from '../orders/helpers';

interface ProductRow {
  _id: string;
  title: string;
  price: number;
  barcode?: string;
  variants?: unknown[];
}
interface OrderRow {
  _id: string;
  order_number: string;
  notes?: string;
  status?: string;
  total?: number;
  subtotal?: number;
  discount?: number;
  shipping_cost?: number;
  client_uuid?: string;
  payment?: { status?: string };
  items?: { product_id?: string; title?: string; quantity?: number }[];
  shipping_address?: { full_name?: string };
}

describe('creating orders in the back office', () => {
  let shop: OrdersShop;
  let plain: ProductRow;

  beforeAll(async () => {
    shop = await startOrdersShop();
    const { products } = await shop.call<{ products: ProductRow[] }>('/products/me?limit=100');
    const found = products.find((p) => !p.variants?.length && p.barcode && p.price >= 100);
    if (!found) throw new Error('the demo shop has no plain product with a barcode');
    plain = found;
  });
  afterEach(async () => {
    expect(await shop.closeBrowsers()).toEqual([]);
  });
  afterAll(async () => {
    await shop?.stop();
  });

  const allWithNote = async (note: string) => {
    const active = await shop.call<{ orders: OrderRow[] }>('/orders?limit=500');
    const drafts = await shop.call<{ orders: OrderRow[] }>('/orders?limit=500&status=draft');
    return [...active.orders, ...drafts.orders].filter((o) => o.notes === note);
  };

  async function scanByKeyboard(page: Page, code: string) {
    const field = page.getByRole('textbox', { name: 'Barcode or SKU' });
    await field.focus();
    await page.keyboard.type(code);
    await page.keyboard.press('Enter');
  }

  async function addCustomItem(page: Page, name: string, price: string, quantity: string) {
    await page.getByRole('button', { name: 'Add custom item' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add custom item' });
    await dialog.getByRole('textbox', { name: 'Item name' }).fill(name);
    await dialog.getByRole('textbox', { name: 'Price' }).fill(price);
    await dialog.getByRole('textbox', { name: 'Quantity' }).fill(quantity);
    await dialog.getByRole('button', { name: 'Add item' }).click();
    await dialog.waitFor({ state: 'hidden' });
  }

  async function addNote(page: Page, note: string) {
    await page.getByRole('textbox', { name: 'Notes' }).fill(note);
  }

  it('creates a paid order for a demo customer with a scanned product, a custom item and shipping', async () => {
    const { customers } = await shop.call<{
      customers: { _id: string; first_name: string; last_name: string }[];
    }>('/buyers?limit=1');
    const customer = customers[0];
    if (!customer) throw new Error('no demo customer');
    const tb = await shop.open();
    const { page } = tb;
    await page.goto(`${shop.cloud.url}/create-order?customer_id=${customer._id}`);
    await page.getByText(`${customer.first_name} ${customer.last_name}`.trim()).first().waitFor();

    await scanByKeyboard(page, plain.barcode ?? '');
    await page.getByRole('listitem', { name: plain.title }).waitFor();
    // The field is cleared and keeps the focus for the next code.
    expect(await page.getByRole('textbox', { name: 'Barcode or SKU' }).inputValue()).toBe('');
    await scanByKeyboard(page, plain.barcode ?? '');
    await expect
      .poll(() => page.getByRole('textbox', { name: `Quantity of ${plain.title}` }).inputValue())
      .toBe('2');
    await scanByKeyboard(page, 'NO-SUCH-CODE-1');
    await page.getByText('No product found for "NO-SUCH-CODE-1".').first().waitFor();

    await addCustomItem(page, 'Gift wrap', '150', '2');
    await page.getByRole('button', { name: 'Add shipping or delivery' }).click();
    await page.getByRole('textbox', { name: 'Shipping amount' }).fill('250');
    const note = `e2e paid ${Date.now()}`;
    await addNote(page, note);
    const total = plain.price * 2 + 300 + 250;
    await look(page, 'create-order-desktop');
    await page
      .getByText(new Intl.NumberFormat('en-KE', { style: 'currency', currency: 'KES' }).format(total))
      .first()
      .waitFor();
    await look(page, 'create-order-desktop');

    await page.getByRole('button', { name: 'Mark as paid' }).click();
    await page
      .getByText(/^Order TND-\d+ created & marked as paid$/)
      .first()
      .waitFor();
    // The whole form starts over.
    await page.getByText('Add products to this order using the buttons above.').waitFor();
    const [order] = await allWithNote(note);
    expect(order).toMatchObject({
      total,
      shipping_cost: 250,
      payment: { status: 'paid' },
      shipping_address: { full_name: `${customer.first_name} ${customer.last_name}`.trim() },
    });
    expect(order?.items?.map((i) => [i.title, i.quantity])).toEqual([
      [plain.title, 2],
      ['Gift wrap', 2],
    ]);
    expect(order?.items?.[1]?.product_id).toMatch(/^custom_\d+$/);
  });

  it('saves a draft with a percentage discount, reopens it with the same total and completes it once', async () => {
    const tb = await shop.open({ viewport: { width: 390, height: 844 } });
    const { page } = tb;
    await page.goto(`${shop.cloud.url}/create-order`);
    await page.getByRole('button', { name: 'Save draft' }).click();
    await page.getByText('Add at least one product to save as draft.').first().waitFor();

    await page.getByRole('button', { name: 'Add product' }).click();
    const picker = page.getByRole('dialog', { name: 'Add products' });
    await picker.getByRole('searchbox', { name: 'Search products' }).fill(plain.title);
    await picker
      .getByRole('button', { name: new RegExp(`^${plain.title}`) })
      .first()
      .click();
    await addCustomItem(page, 'Engraving', '500', '1');
    await page.getByRole('button', { name: 'Add discount' }).last().click();
    await page.getByRole('group', { name: 'Order discount' }).getByRole('button', { name: '%' }).click();
    await page.getByRole('textbox', { name: 'Order discount percentage' }).fill('10');
    const note = `e2e draft ${Date.now()}`;
    await addNote(page, note);
    await look(page, 'create-order-mobile');
    await page.getByRole('button', { name: 'Save draft' }).click();
    const saved = page.getByRole('dialog', { name: 'Saved' });
    await saved.getByText('Order saved as draft.').waitFor();
    await saved.getByRole('button', { name: 'OK' }).click();

    const [draft] = (await shop.call<{ orders: OrderRow[] }>('/orders?limit=500&status=draft')).orders.filter(
      (o) => o.notes === note,
    );
    if (!draft) throw new Error('the draft was not saved');
    const expected = Math.round((plain.price + 500) * 0.9 * 100) / 100;
    expect(draft.total).toBe(expected);
    await page.goto(`${shop.cloud.url}/create-order?draft_id=${draft._id}`);
    await page.getByRole('listitem', { name: 'Engraving' }).waitFor();
    // The percentage comes back as the amount it took off.
    const amount = page.getByRole('textbox', { name: 'Order discount amount' });
    await expect.poll(() => amount.inputValue()).toBe(String(Math.round((plain.price + 500) * 10) / 100));
    await page
      .getByText(new Intl.NumberFormat('en-KE', { style: 'currency', currency: 'KES' }).format(expected))
      .first()
      .waitFor();

    // Completed as a paid order, the draft leaves the drafts list, so it cannot be completed twice.
    await page.getByRole('button', { name: 'Mark as paid' }).click();
    await page
      .getByText(/^Order TND-\d+ created & marked as paid$/)
      .first()
      .waitFor();
    await expect.poll(async () => (await allWithNote(note)).map((o) => o.status)).toEqual(['pending']);
  });

  it('records a sale on the device when the answer is lost, and the service keeps it once', async () => {
    const tb = await shop.open();
    const { page } = tb;
    await page.goto(`${shop.cloud.url}/create-order`);
    await addCustomItem(page, 'Repair service', '1200', '1');
    const note = `e2e lost answer ${Date.now()}`;
    await addNote(page, note);
    const pushes: string[] = [];
    page.on('response', (res) => {
      if (!res.url().includes('/sync/push')) return;
      const sent = res.request().postData() ?? '';
      void res.text().then(
        (answer) => pushes.push(sent + answer),
        () => undefined,
      );
    });
    // The order reaches the service, but its answer never comes back.
    await page.route('**/api/v1/orders/seller', async (route) => {
      await route.fetch();
      await route.abort('connectionreset');
    });
    await page.getByRole('button', { name: 'Mark as paid' }).click();
    const ask = page.getByRole('alertdialog', { name: 'No connection' });
    await ask.getByText(/Save it offline\?/).waitFor();
    await page.unroute('**/api/v1/orders/seller');
    await ask.getByRole('button', { name: 'Save offline' }).click();
    await page
      .getByText(/^Sale \S+ saved offline - will sync & fiscalize when back online$/)
      .first()
      .waitFor();
    await page.getByText('Add products to this order using the buttons above.').waitFor();

    // The device's copy is pushed under the same key: the service answers with the order it has.
    await expect.poll(() => pushes.some((p) => p.includes(note) && p.includes('"dedup"'))).toBe(true);
    const kept = await allWithNote(note);
    expect(kept.length).toBe(1);
    expect(kept[0]?.total).toBe(1200);
  });

  it('keeps an unanswered invoice order through a reload and confirms it on its key, recorded once', async () => {
    const tb = await shop.open();
    const { page } = tb;
    await page.goto(`${shop.cloud.url}/create-order`);
    await addCustomItem(page, 'Catering deposit', '5000', '1');
    await page.getByRole('button', { name: 'Select customer' }).click();
    await page
      .getByRole('dialog', { name: 'Select customer' })
      .getByRole('button', { name: '+ Create new customer' })
      .click();
    const fresh = page.getByRole('dialog', { name: 'New customer' });
    await fresh.getByRole('textbox', { name: 'First name' }).fill('Halima');
    await fresh.getByRole('textbox', { name: 'Email' }).fill('halima@mail.demo');
    await fresh.getByRole('button', { name: 'Save customer' }).click();
    const note = `e2e held ${Date.now()}`;
    await addNote(page, note);
    await page.route('**/api/v1/orders/seller', async (route) => {
      await route.fetch();
      await route.abort('connectionreset');
    });
    await page.getByRole('button', { name: 'Send invoice' }).click();
    await page.getByText(/Try again to send the same order; it will not be recorded twice\./).waitFor();
    await page.unroute('**/api/v1/orders/seller');

    await page.reload();
    await page.getByText(/Try again to send the same order/).waitFor();
    await page.getByRole('button', { name: 'Try again' }).click();
    await page
      .getByText(/^Order TND-\d+ created — invoice sent$/)
      .first()
      .waitFor();
    const kept = await allWithNote(note);
    expect(kept.map((o) => o.payment?.status)).toEqual(['pending']);
  });

  it('refuses a business sale with a KRA PIN while offline, with its reason', async () => {
    const tb = await shop.open();
    const { page } = tb;
    await page.goto(`${shop.cloud.url}/create-order`);
    await addCustomItem(page, 'Office chairs', '4500', '2');
    await page.getByRole('checkbox', { name: 'This is a business purchase (B2B)' }).click();
    const pin = page.getByRole('textbox', { name: 'BUYER KRA PIN' });
    expect(await pin.getAttribute('placeholder')).toBe('e.g. P051234567X (required)');
    await pin.fill('p051234567x');
    expect(await pin.inputValue()).toBe('P051234567X');
    const note = `e2e b2b ${Date.now()}`;
    await addNote(page, note);
    const offlineMode = page.getByRole('switch', { name: 'Offline mode' });
    await offlineMode.click();
    await expect.poll(() => offlineMode.getAttribute('aria-checked')).toBe('true');
    await page.getByRole('button', { name: 'Mark as paid' }).click();
    await page
      .getByText(
        'Business (B2B) sales with a KRA PIN need a live connection for eTIMS buyer validation. Reconnect and try again.',
      )
      .first()
      .waitFor();
    await offlineMode.click();
    // Nothing was recorded, here or on the service, and the form keeps the order.
    expect(await allWithNote(note)).toEqual([]);
    await page.getByRole('listitem', { name: 'Office chairs' }).waitFor();
  });
});
