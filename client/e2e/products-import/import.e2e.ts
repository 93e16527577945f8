// Importing products from a CSV file against a private local cloud: the sample as downloaded, a file
// with a bad row and a row the service refuses, and a file dropped on the dialog.
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { TestBrowser } from '../fixtures/browser';
import { axeFindings } from '../a11y/axe';
import { startProductsRig, type ProductsRig } from '../products/helpers';

interface StoredProduct {
  title?: string;
  price?: number;
  currency?: string;
  stock?: number;
  ships_from?: string;
  variants?: { name?: string; stock?: number }[];
}

const DROPPED = 'Title,Price\nDropped Sufuria,950\n';
// Screenshots for looking at the screens: TENDORA_SHOTS=dir, TENDORA_SHOTS_WIDTH=390 for a phone.
const SHOTS = process.env.TENDORA_SHOTS;
const SHOT_WIDTH = Number(process.env.TENDORA_SHOTS_WIDTH ?? 1280);

let rig: ProductsRig;
let tb: TestBrowser;
let page: Page;

async function shot(name: string) {
  if (!SHOTS) return;
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${SHOTS}/${name}-${SHOT_WIDTH}.png` });
}

/** Screenshot when asked, and no serious accessibility finding on the screen as it is. */
async function look(name: string) {
  await page.waitForTimeout(300);
  await shot(name);
  expect(await axeFindings(page), name).toEqual([]);
}

async function stored(title: string): Promise<StoredProduct | undefined> {
  const { body } = await rig.api('GET', `/products/me?search=${encodeURIComponent(title)}`);
  return (body as { products: StoredProduct[] }).products.find((p) => p.title === title);
}

async function openDialog() {
  await page.goto(`${rig.cloud.url}/products`);
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  return page.getByRole('dialog', { name: 'Import products' });
}

beforeAll(async () => {
  rig = await startProductsRig();
  tb = await rig.open(SHOTS ? { width: SHOT_WIDTH, height: 800 } : undefined);
  page = tb.page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe('product import against the local cloud', () => {
  it('downloads the sample and imports it as one product with three variants', async () => {
    const dialog = await openDialog();
    await look('import-dialog');
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      dialog.getByRole('button', { name: /Download sample CSV/ }).click(),
    ]);
    expect(download.suggestedFilename()).toBe('tendora-products-sample.csv');
    const sample = await readFile(await download.path(), 'utf8');
    expect(sample.split('\n')[0]).toMatch(/^"Title","Handle \/ Slug",.*"Option1 Name"/);
    expect(sample).toContain('"KES"');

    await dialog.getByLabel('Choose a CSV file').setInputFiles({
      name: 'tendora-products-sample.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(sample),
    });
    await dialog.getByText('tendora-products-sample.csv').waitFor();
    await dialog.getByRole('button', { name: 'Continue' }).click();

    await page.waitForURL('**/product/import');
    await page.getByText('42 of 42 mapped.').waitFor();
    await look('import-map');
    await page.getByRole('button', { name: 'Review data' }).click();
    await page.getByText('1 product and 2 variants found across 3 rows. Everything looks good.').waitFor();
    await look('import-review');
    await page.getByRole('button', { name: 'Start import' }).click();
    await page.getByRole('heading', { name: 'Confirm import' }).waitFor();
    await page.getByRole('button', { name: 'Import products' }).click();
    await page.getByRole('heading', { name: 'Import complete' }).waitFor();
    await page.getByText('1 product were imported to your store.').waitFor();
    await look('import-done');

    const product = await stored('Example Kikoi Cotton Shirt');
    expect(product).toMatchObject({ price: 1499, currency: 'KES', ships_from: 'Nairobi', stock: 132 });
    expect(product?.variants?.map((v) => [v.name, v.stock])).toEqual([
      ['Small / Green', 50],
      ['Small / Maroon', 42],
      ['Medium / Green', 40],
    ]);

    await page.getByRole('button', { name: 'View products' }).click();
    await page.waitForURL('**/products');
  }, 60_000);

  it('creates the good rows of a file and shows its two bad ones by line', async () => {
    const csv = [
      'Name,Handle,Price,Stock,Option1 Name,Option1 Value',
      'Import Chai,,40,10,,',
      'Import Unga,import-unga,12abc,5,Size,2kg',
      ',import-unga,220,5,Size,5kg',
      'Import Sukari,,-5,3,,',
      'Import Mchele,,180,8,,',
    ].join('\r\n');
    const dialog = await openDialog();
    await dialog.getByLabel('Choose a CSV file').setInputFiles({
      name: 'shop.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(csv),
    });
    await dialog.getByRole('button', { name: 'Continue' }).click();
    await page.getByText('6 of 42 mapped.').waitFor();
    await page.getByRole('button', { name: 'Review data' }).click();
    await page.getByText(/4 products and 1 variant found across 5 rows\. 1 cell need attention\./).waitFor();
    await page.getByRole('button', { name: 'Errors (1)' }).click();
    const bad = page.getByRole('row', { name: /^2 / });
    await expect.poll(() => bad.textContent()).toContain('Price must be a number');
    await look('import-review-errors');
    await page.getByRole('button', { name: 'Import anyway' }).click();
    await page.getByText('1 — will be skipped').first().waitFor();
    await look('import-confirm');
    await page.getByRole('button', { name: 'Import products' }).click();

    await page.getByRole('heading', { name: 'Imported with issues' }).waitFor();
    await page.getByText('2 products were imported to your store. 1 could not be imported.').waitFor();
    const failures = page.getByRole('list', { name: 'Products that could not be imported' });
    await expect.poll(() => failures.textContent()).toMatch(/^Row 4 "Import Sukari": /);
    await page.getByText('1 row with errors was skipped.').waitFor();
    await page.getByText('1 variant row without their product was not imported.').waitFor();
    await look('import-issues');

    expect(await stored('Import Chai')).toMatchObject({ price: 40, stock: 10 });
    expect(await stored('Import Mchele')).toMatchObject({ price: 180 });
    expect(await stored('Import Unga')).toBeUndefined();
    expect(await stored('Import Sukari')).toBeUndefined();
    // The skipped product's variant went nowhere: not onto Chai above it.
    expect((await stored('Import Chai'))?.variants ?? []).toEqual([]);
  }, 60_000);

  it('takes a dropped file, refuses one that is not CSV, and returns focus after Cancel', async () => {
    const dialog = await openDialog();
    const drop = async (name: string, type: string, text: string) => {
      await dialog.getByRole('button', { name: /Upload CSV file/ }).evaluate(
        (area, file) => {
          const data = new DataTransfer();
          data.items.add(new File([file.text], file.name, { type: file.type }));
          area.dispatchEvent(
            new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }),
          );
          area.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
        },
        { name, type, text },
      );
    };
    await drop('prices.xlsx', 'application/vnd.ms-excel', 'x');
    await dialog.getByText('Choose a CSV file: its name ends in .csv.').waitFor();
    await drop('dropped.csv', '', DROPPED);
    await dialog.getByText('dropped.csv').waitFor();
    await dialog.getByText(`${Buffer.byteLength(DROPPED)} bytes`).waitFor();
    await look('import-dialog-file');

    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'hidden' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Import');

    await page.keyboard.press('Enter');
    await dialog.waitFor();
    await drop('dropped.csv', '', DROPPED);
    await dialog.getByRole('button', { name: 'Continue' }).click();
    await page
      .getByText('We found 2 columns in dropped.csv. Map them to the matching Tendora fields below.')
      .waitFor();
    await page.getByRole('button', { name: 'Review data' }).click();
    await page.getByRole('button', { name: 'Start import' }).click();
    await page.getByRole('button', { name: 'Import products' }).click();
    await page.getByRole('heading', { name: 'Import complete' }).waitFor();
    expect(await stored('Dropped Sufuria')).toMatchObject({ price: 950, currency: 'KES', status: 'draft' });
  }, 60_000);
});
