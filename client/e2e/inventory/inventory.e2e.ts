// The stock screens against a private local cloud with the demo shop: sugar sent from the CBD shop
// to Westlands and received in two batches with one damaged bag; a send that fails after the draft
// was made; a tiered price list created, duplicated and shown with its status.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startProductsRig, type ProductsRig } from '../products/helpers';

interface Location {
  _id: string;
  name: string;
}
interface Product {
  _id: string;
  title: string;
  stock?: number;
  inventory_locations?: { location_id: string; available?: number }[];
}
interface Transfer {
  _id: string;
  transfer_no: string;
  status: string;
  total_damaged: number;
}

let rig: ProductsRig;
let page: Page;
let locations: Location[];

async function sugar(): Promise<Product> {
  const { body } = await rig.api('GET', '/products/me?search=Sugar%201kg');
  const found = (body as { products: Product[] }).products.find((p) => p.title === 'Sugar 1kg');
  if (!found) throw new Error('the demo shop has no sugar');
  return found;
}
const at = (p: Product, name: string) =>
  p.inventory_locations?.find((e) => e.location_id === locations.find((l) => l.name === name)?._id)
    ?.available ?? 0;
async function transfers(): Promise<Transfer[]> {
  const { body } = await rig.api('GET', '/transfers?limit=100');
  return (body as { transfers: Transfer[] }).transfers;
}

beforeAll(async () => {
  rig = await startProductsRig();
  page = (await rig.open()).page;
  const { body } = await rig.api('GET', '/sellers/me/locations');
  locations = (body as { locations: Location[] }).locations;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

/** A draft of sugar from the CBD shop to Westlands; the line cannot carry more than `held`. */
async function draftSugar(quantity: number, held: number) {
  await page.goto(`${rig.cloud.url}/transfers/new`);
  await page.getByRole('group', { name: 'Origin' }).getByRole('button', { name: 'Nairobi CBD' }).waitFor();
  expect(
    await page
      .getByRole('group', { name: 'Origin' })
      .getByRole('button', { name: 'Nairobi CBD' })
      .getAttribute('aria-pressed'),
  ).toBe('true');
  await page.getByRole('group', { name: 'Destination' }).getByRole('button', { name: 'Westlands' }).click();
  await page.getByLabel('Driver name').fill('Boda Joe');
  await page.getByRole('button', { name: 'Add product' }).click();
  await page.getByRole('dialog').getByLabel('Search products at origin…').fill('Sugar');
  await page
    .getByRole('dialog')
    .getByRole('button', { name: /Sugar 1kg/ })
    .click();
  const box = page.getByRole('textbox', { name: 'Quantity of Sugar 1kg', exact: true });
  await box.fill('999');
  await expect.poll(() => box.inputValue()).toBe(String(held));
  await box.fill(String(quantity));
}

describe('stock transfers', () => {
  it('sends sugar to Westlands and receives it in two batches with one damaged bag', async () => {
    await draftSugar(10, 60);
    await page.getByRole('button', { name: 'Save & send' }).click();
    await page.getByText('In transit', { exact: true }).waitFor();
    const sent = await sugar();
    expect(at(sent, 'Nairobi CBD')).toBe(50);

    await page.getByRole('button', { name: 'Receive stock' }).click();
    const intact = page.getByRole('textbox', { name: 'Intact Sugar 1kg', exact: true });
    await intact.fill('6');
    await page.getByText('Partial — submit now, finish the rest later.').waitFor();
    await page.getByRole('button', { name: 'Submit batch' }).click();
    await page.getByText('Sent: 10 · Accounted: 6 · Remaining: 4').waitFor();
    expect(at(await sugar(), 'Westlands')).toBe(6);

    // Four are left: a fifth unit cannot be counted.
    await intact.fill('3');
    await page.getByRole('button', { name: 'More: Damaged Sugar 1kg' }).click();
    expect(await page.getByRole('button', { name: 'More: Damaged Sugar 1kg' }).isDisabled()).toBe(true);
    await page.getByText('This batch closes the transfer.').waitFor();
    await page.getByRole('button', { name: 'Submit batch' }).click();
    await page.getByText('Disputed', { exact: true }).waitFor();
    const after = await sugar();
    expect([at(after, 'Nairobi CBD'), at(after, 'Westlands')]).toEqual([50, 9]);

    // The product editor shows each branch's stock.
    await page.goto(`${rig.cloud.url}/product/${after._id}`);
    const branches = page.getByRole('table', { name: 'Stock by location' });
    await expect.poll(() => branches.getByLabel('Westlands available').inputValue()).toBe('9');
    expect(await branches.getByLabel('Nairobi CBD available').inputValue()).toBe('50');
    expect(await branches.getByLabel('Westlands unavailable').inputValue()).toBe('1');

    await page.goto(`${rig.cloud.url}/inventory`);
    await page.getByLabel('Search inventory').fill('Sugar 1kg');
    const row = page.getByRole('table', { name: 'Inventory' }).getByRole('row').nth(1);
    await expect.poll(() => row.innerText()).toContain('59');

    await page.goto(`${rig.cloud.url}/transfers`);
    await page.getByRole('group', { name: 'Status' }).getByRole('button', { name: 'Disputed' }).click();
    await expect.poll(() => page.getByRole('table', { name: 'Transfers' }).getByRole('row').count()).toBe(3);
    expect(
      Number(
        await page
          .locator('.st-metric')
          .filter({ hasText: 'Discrepancies (30d)' })
          .locator('.st-metric-value')
          .innerText(),
      ),
    ).toBeGreaterThanOrEqual(3);
  });

  it('opens the draft with the error when sending fails after it was made, and makes no second one', async () => {
    const before = (await transfers()).length;
    await draftSugar(2, 50);
    await page.route('**/api/v1/transfers/*/send', (route) =>
      route.fulfill({
        status: 503,
        contentType: 'application/json',
        body: '{"error":"The courier desk is closed"}',
      }),
    );
    await page.getByRole('button', { name: 'Save & send' }).click();
    await page.getByText('The courier desk is closed').first().waitFor();
    await page.getByText('Draft', { exact: true }).waitFor();
    expect(new URL(page.url()).pathname).toMatch(/^\/transfers\/[0-9a-f]{24}$/);
    await page.unroute('**/api/v1/transfers/*/send');

    await page.getByRole('button', { name: 'Send transfer' }).click();
    await page.getByText('In transit', { exact: true }).waitFor();
    expect((await transfers()).length).toBe(before + 1);
  });
});

describe('price lists', () => {
  it('creates a tiered list, duplicates it and shows each with its status', async () => {
    await page.goto(`${rig.cloud.url}/price-lists/new`);
    const bar = page.getByRole('banner').getByRole('region', { name: 'Unsaved changes' });
    await bar.waitFor();
    await page.getByLabel('Name', { exact: true }).fill('Bulk sugar');
    await page.getByRole('button', { name: 'Add products' }).click();
    await page.getByRole('dialog').getByLabel('Search products').fill('Sugar');
    await page.getByRole('dialog').getByRole('checkbox', { name: 'Sugar 1kg' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Add (1)' }).click();
    await page.getByLabel('Discount % for Sugar 1kg').fill('101');
    await bar.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Percentage for "Sugar 1kg" cannot exceed 100.').first().waitFor();
    await page.getByLabel('Discount % for Sugar 1kg').fill('12');
    await page.getByLabel('Min. Qty for Sugar 1kg').fill('10');
    await page.getByLabel('Customer tags').fill('wholesale');
    await page.getByLabel('Customer tags').press('Enter');
    await bar.getByRole('button', { name: 'Save' }).click();
    await page.waitForURL('**/price-lists');

    const table = page.getByRole('table', { name: 'Price lists' });
    const row = table.getByRole('row').filter({ hasText: 'Bulk sugar' });
    await expect.poll(() => row.innerText()).toContain('12% off · tiered');
    expect(await row.innerText()).toContain('Active');

    await page.getByRole('button', { name: 'Duplicate Bulk sugar', exact: true }).click();
    const copy = table.getByRole('row').filter({ hasText: 'Bulk sugar (Copy)' });
    await expect.poll(() => copy.innerText()).toContain('Draft');
    expect(await copy.innerText()).toContain('12% off · tiered');

    await page.getByRole('group', { name: 'Status' }).getByRole('button', { name: 'Expired' }).click();
    await expect.poll(() => table.innerText()).toContain('Back to school');
    expect(await table.innerText()).not.toContain('Bulk sugar');
  });
});
