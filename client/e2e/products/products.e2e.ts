// The product screens against a private local cloud: a product with two options and a photo, found
// again by a scanned barcode, then edited offline and synced once the network is back. Every save and
// discard goes through the shell's unsaved-changes bar in the top bar.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import type { TestBrowser } from '../fixtures/browser';
import { startProductsRig, type ProductsRig } from './helpers';

// A 2 x 2 PNG, small enough to go up as chosen.
const PHOTO = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==',
  'base64',
);
const BARCODE = '5901234123457';
const TITLE = 'Kitenge Shirt';

interface StoredProduct {
  _id: string;
  title?: string;
  description?: string;
  price?: number;
  brand_name?: string;
  images?: { url: string }[];
  variants?: { name?: string; barcode?: string; stock?: number }[];
}

let rig: ProductsRig;
let tb: TestBrowser;
let page: Page;

async function productByTitle(): Promise<StoredProduct | undefined> {
  const { body } = await rig.api('GET', `/products/me?search=${encodeURIComponent(TITLE)}`);
  return (body as { products: StoredProduct[] }).products.find((p) => p.title === TITLE);
}

/** The shell's bar; the product screens draw none of their own. */
async function saveBar(): Promise<Locator> {
  const bars = page.getByRole('region', { name: 'Unsaved changes' });
  await bars.first().waitFor();
  expect(await bars.count()).toBe(1);
  return page.getByRole('banner').getByRole('region', { name: 'Unsaved changes' });
}

async function until<T>(probe: () => Promise<T | undefined | false>, ms = 15_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, 200));
  }
}

beforeAll(async () => {
  rig = await startProductsRig();
  tb = await rig.open();
  page = tb.page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe('products against the local cloud', () => {
  it('discards a new product by leaving the add screen, which a dirty form otherwise refuses', async () => {
    await page.goto(`${rig.cloud.url}/product/add`);
    await page.getByLabel('Title', { exact: true }).fill('Not kept');
    const bar = await saveBar();
    await page
      .getByRole('navigation', { name: 'Breadcrumb' })
      .getByRole('link', { name: 'Products' })
      .click();
    await page.getByText('Save or discard your changes first', { exact: true }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/product/add');

    await bar.getByRole('button', { name: 'Discard' }).click();
    await page.waitForURL('**/products');
    await bar.waitFor({ state: 'hidden' });
  }, 30_000);

  it('creates a product with two options and a photo', async () => {
    await page.goto(`${rig.cloud.url}/product/add`);
    await page.getByLabel('Title', { exact: true }).fill(TITLE);
    await page.getByLabel('Price', { exact: true }).fill('1500');
    await page.getByLabel('Choose product images').setInputFiles({
      name: 'shirt.png',
      mimeType: 'image/png',
      buffer: PHOTO,
    });
    await page.getByRole('img', { name: 'Product image 1' }).waitFor();

    await page.getByRole('switch', { name: 'Add options like size or color for product variants' }).click();
    await page.getByLabel('Option name').fill('Size');
    await page.getByRole('button', { name: 'Add option' }).click();
    for (const value of ['S', 'M']) {
      await page.getByLabel('Add Size value').fill(value);
      await page.getByLabel('Add Size value').press('Enter');
    }
    await page.getByLabel('Option name').fill('Color');
    await page.getByRole('button', { name: 'Add option' }).click();
    await page.getByLabel('Add Color value').fill('Red');
    await page.getByLabel('Add Color value').press('Enter');
    await page.getByRole('textbox', { name: 'S / Red barcode', exact: true }).fill(BARCODE);
    await page.getByLabel('M / Red stock').fill('4');

    await (await saveBar()).getByRole('button', { name: 'Save' }).click();
    await page.getByRole('dialog', { name: 'Product created' }).waitFor();

    const stored = await until(productByTitle);
    expect(stored.price).toBe(1500);
    expect(stored.variants?.map((v) => [v.name, v.barcode ?? '', v.stock])).toEqual([
      ['S / Red', BARCODE, 0],
      ['M / Red', '', 4],
    ]);
    expect(stored.images).toHaveLength(1);
    // The photo went up whole, under the upload name the service expects.
    const { body } = await rig.api('GET', '/sellers/me/media');
    const media = (body as { items: { filename: string; size: number; url: string }[] }).items;
    expect(media.find((m) => m.url === stored.images?.[0]?.url)).toMatchObject({
      filename: 'product-image.jpg',
      size: PHOTO.length,
    });
  }, 60_000);

  it('opens the product when its variant barcode is scanned on the list', async () => {
    await page.getByRole('button', { name: 'View Products' }).click();
    await page.getByRole('table', { name: 'Products' }).getByText(TITLE).waitFor();
    await page.keyboard.type(BARCODE, { delay: 10 });
    await page.keyboard.press('Enter');
    const stored = await until(productByTitle);
    await page.waitForURL(`**/product/${stored._id}`);
    await page.getByRole('heading', { name: TITLE }).waitFor();
  }, 30_000);

  it('discards an edit back to the stored product through the bar', async () => {
    await page.getByLabel('Price', { exact: true }).fill('999');
    const bar = await saveBar();
    await bar.getByRole('button', { name: 'Discard' }).click();
    await bar.waitFor({ state: 'hidden' });
    expect(await page.getByLabel('Price', { exact: true }).inputValue()).toBe('1500');
  }, 30_000);

  it('keeps a bold word typed in the description through a save and a reload', async () => {
    const description = page.getByRole('textbox', { name: 'Description', exact: true });
    await description.click();
    await page
      .getByRole('toolbar', { name: 'Description formatting' })
      .getByRole('button', { name: 'Bold' })
      .click();
    await page.keyboard.type('Handwoven');
    await page.keyboard.press('ControlOrMeta+b');
    await page.keyboard.type(' cotton');
    const bar = await saveBar();
    await bar.getByRole('button', { name: 'Save' }).click();
    await bar.waitFor({ state: 'hidden' });

    const stored = await until(async () => {
      const p = await productByTitle();
      return p?.description ? p : undefined;
    });
    expect(stored.description).toBe('<p><strong>Handwoven</strong> cotton</p>');

    await page.reload();
    await description.locator('strong', { hasText: 'Handwoven' }).waitFor();
    expect(await description.textContent()).toBe('Handwoven cotton');
    // Loading the stored HTML is not an edit.
    expect(await page.getByRole('region', { name: 'Unsaved changes' }).count()).toBe(0);
  }, 30_000);

  it('queues an offline edit, keeps what needs the network unsaved, and syncs when back online', async () => {
    const before = await until(productByTitle);
    await tb.context.setOffline(true);
    await page.getByLabel('Price', { exact: true }).fill('1750');
    await page.getByLabel('Vendor').fill('Kitenge Co');
    const bar = await saveBar();
    await bar.getByRole('button', { name: 'Save' }).click();

    const notice = page.locator('.td-notice', { hasText: 'Saved offline' });
    await notice.waitFor();
    expect(await notice.textContent()).toContain('Price will sync');
    expect(await notice.textContent()).toContain('Vendor needs a connection');
    // The vendor is still an unsaved change.
    await bar.getByRole('button', { name: 'Save' }).waitFor();
    expect(await page.getByLabel('Vendor').inputValue()).toBe('Kitenge Co');

    await tb.context.setOffline(false);
    const synced = await until(async () => {
      const p = await productByTitle();
      return p?.price === 1750 ? p : undefined;
    }, 30_000);
    expect(synced._id).toBe(before._id);
    expect(synced.brand_name ?? '').toBe('');
    expect(synced.variants).toHaveLength(2);
    expect(tb.offLoopback).toEqual([]);
  }, 60_000);
});
