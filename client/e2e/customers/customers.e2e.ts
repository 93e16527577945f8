// The customer screens against a private local cloud: a CSV import whose pre-flight names the bad line,
// an export read back from the download, a customer created offline that reaches the service, and a
// staff member who may only view customers and is offered nothing destructive.
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { TestBrowser } from '../fixtures/browser';
import { startCustomersRig, until, type CustomersRig } from './helpers';

interface Buyer {
  _id: string;
  email?: string;
  first_name?: string;
  customer_tags?: string[];
  kra_pin?: string;
  notes?: string;
  addresses?: { country?: string; is_default?: boolean }[];
}

let rig: CustomersRig;
let tb: TestBrowser;
let page: Page;

async function buyerByEmail(email: string): Promise<Buyer | undefined> {
  const { body } = await rig.api('GET', `/buyers?limit=1000&search=${encodeURIComponent(email)}`);
  return (body as { customers: Buyer[] }).customers.find((c) => c.email === email);
}

beforeAll(async () => {
  rig = await startCustomersRig();
  tb = await rig.open(rig.owner);
  page = tb.page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe('customers against the local cloud', () => {
  it('checks a CSV before importing, names the bad line, and imports the valid rows', async () => {
    const csv = [
      'email,first_name,last_name,phone,tags',
      'wanjiru.import@example.test,Wanjiru,Njoroge,+254711000001,vip|wholesale',
      'not-an-email,Broken,Row,,',
      'kiprop.import@example.test,Kiprop,Rotich,,',
    ].join('\n');
    await page.goto(`${rig.cloud.url}/customers/import`);
    await page.getByLabel('Choose a CSV file').setInputFiles({
      name: 'customers.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from(csv),
    });
    await page.getByRole('button', { name: 'Preview import' }).click();

    const errors = page.getByRole('list', { name: 'Rows with errors' });
    await errors.waitFor();
    expect(await errors.textContent()).toMatch(/^• Line 3: .*not-an-email/);
    expect(await page.getByText('1 row(s) will be skipped:').isVisible()).toBe(true);
    const preview = page.getByRole('table', { name: 'First rows' });
    expect(await preview.getByText('vip|wholesale').isVisible()).toBe(true);

    await page.getByRole('button', { name: 'Import 2 customer(s)' }).click();
    await page.getByText('Created 2 · Updated 0 · Skipped 1').waitFor();
    const imported = await until(() => buyerByEmail('wanjiru.import@example.test'));
    expect(imported.customer_tags).toEqual(['vip', 'wholesale']);
    expect(await buyerByEmail('kiprop.import@example.test')).toBeDefined();
  });

  it('exports the book as a file and reads it back', async () => {
    await page.goto(`${rig.cloud.url}/customers`);
    const table = page.getByRole('table', { name: 'Customers' });
    await table.getByText('Wanjiru Njoroge').waitFor();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export' }).click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^customers-\d{4}-\d{2}-\d{2}\.csv$/);
    const text = await readFile(await download.path(), 'utf8');
    const [header, ...lines] = text.trim().split('\n');
    expect(header?.split(',').slice(0, 3)).toEqual(['id', 'email', 'first_name']);
    expect(lines.some((l) => l.includes('wanjiru.import@example.test'))).toBe(true);

    // A client filter narrows the export to the rows it leaves.
    await page.getByLabel('Search by name, email, phone or tag').fill('kiprop');
    await table.getByText('Kiprop Rotich').waitFor();
    const [narrowed] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Export' }).click(),
    ]);
    const rows = (await readFile(await narrowed.path(), 'utf8')).trim().split('\n').slice(1);
    expect(rows).toHaveLength(1);
    expect(rows[0]).toContain('kiprop.import@example.test');
  });

  it('tags and deletes selected customers and reports what the service did', async () => {
    await page.goto(`${rig.cloud.url}/customers`);
    const table = page.getByRole('table', { name: 'Customers' });
    await table.getByText('Wanjiru Njoroge').waitFor();
    await page.getByRole('checkbox', { name: 'Select Wanjiru Njoroge' }).check();
    await page.getByRole('checkbox', { name: 'Select Kiprop Rotich' }).check();
    const bulk = page.getByRole('region', { name: 'Bulk actions' });
    await bulk.getByRole('button', { name: 'Add tag' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add tag to selected' });
    await dialog.getByLabel('Tag').fill('imported');
    await dialog.getByRole('button', { name: 'Add tag' }).click();
    await page.getByText('"imported" was added to 2 customers.', { exact: true }).waitFor();
    expect((await until(() => buyerByEmail('kiprop.import@example.test'))).customer_tags).toEqual([
      'imported',
    ]);

    await page.getByRole('checkbox', { name: 'Select Wanjiru Njoroge' }).check();
    await bulk.getByRole('button', { name: 'Delete' }).click();
    await page
      .getByRole('alertdialog', { name: 'Delete 1 customer(s)?' })
      .getByRole('button', { name: 'Delete' })
      .click();
    await page.getByText('1 customer was deleted.', { exact: true }).waitFor();
    await until(async () => (await buyerByEmail('wanjiru.import@example.test')) === undefined);
    await table.getByText('Wanjiru Njoroge').waitFor({ state: 'detached' });
  });

  it('builds a segment from a template, previews it and shows it as a tab', async () => {
    await page.getByRole('button', { name: '+ Create customer segment' }).click();
    await page.waitForURL('**/customers/segments/new');
    await page.getByText('Add a rule to see who this segment matches.').waitFor();
    await page.getByRole('button', { name: /Kenya subscribers/ }).click();
    expect(await page.getByLabel('Segment name').inputValue()).toBe('Kenya subscribers');
    const preview = page.getByRole('status', { name: 'Segment preview' });
    const count = await until(async () => {
      const text = (await preview.textContent()) ?? '';
      return /(\d+) customers? match/.exec(text)?.[1];
    });
    await page.getByRole('button', { name: 'Save segment' }).click();
    await page.waitForURL('**/customers');
    const tab = page.getByRole('tab', { name: new RegExp(`^Kenya subscribers${count}$`) });
    await tab.click();
    await page.getByRole('button', { name: 'Edit segment' }).waitFor();
    await until(
      async () =>
        (await page.getByRole('table', { name: 'Customers' }).locator('tbody tr').count()) === Number(count),
    );
  });

  it('keeps a new customer on the device while offline and syncs it when back online', async () => {
    await page.goto(`${rig.cloud.url}/customers/new`);
    await page.getByLabel('Email', { exact: true }).waitFor();
    await tb.context.setOffline(true);
    await page.getByLabel('First name').fill('Achieng');
    await page.getByLabel('Email', { exact: true }).fill('  Achieng.Offline@Example.TEST ');
    await page.getByLabel('KRA PIN').fill('p051234567x');
    await page.getByRole('button', { name: 'Save customer' }).click();
    await page.getByText('Customer saved offline', { exact: true }).waitFor();
    await page.waitForURL('**/customers');
    await page.getByText('Showing customers saved on this device.').waitFor();
    await page.getByText('Achieng').first().waitFor();

    await tb.context.setOffline(false);
    const synced = await until(() => buyerByEmail('achieng.offline@example.test'), 30_000);
    expect(synced.first_name).toBe('Achieng');
    expect(synced.addresses).toEqual([expect.objectContaining({ country: 'Kenya', is_default: true })]);
    expect(synced.kra_pin).toBe('P051234567X');
    expect(tb.offLoopback).toEqual([]);
  }, 60_000);
});

describe('on a phone', () => {
  it('keeps the list and a customer page within the width, the segment tabs scrolling in their strip', async () => {
    const phone = await rig.open(rig.owner, { width: 390, height: 844 });
    const target = await until(() => buyerByEmail('kiprop.import@example.test'));
    const sideways = () =>
      phone.page.evaluate(() =>
        [...document.querySelectorAll('main, main *')]
          .filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'hidden')
          .map((e) => e.className.toString()),
      );

    await phone.page.goto(`${rig.cloud.url}/customers`);
    await phone.page.getByText('Kiprop Rotich').first().waitFor();
    expect(await sideways()).toEqual(['cu-tabs']);

    await phone.page.goto(`${rig.cloud.url}/customers/${target._id}`);
    await phone.page.getByRole('heading', { name: 'Kiprop Rotich' }).waitFor();
    expect(await sideways()).toEqual([]);
    for (const name of ['Overview', 'Orders', 'Invoices', 'Timeline', 'Addresses', 'Notes']) {
      const box = await phone.page.getByRole('tab', { name }).boundingBox();
      expect(box && box.x >= 0 && box.x + box.width <= 390).toBe(true);
    }
    await phone.close();
  }, 60_000);
});

describe('a staff member who may only view customers', () => {
  let staffPage: Page;
  let staffBrowser: TestBrowser;

  beforeAll(async () => {
    const session = await rig.staff('staff');
    expect((session.staff as { permissions?: string[] }).permissions).toContain('view_customers');
    expect((session.staff as { permissions?: string[] }).permissions).not.toContain('manage_customers');
    staffBrowser = await rig.open(session);
    staffPage = staffBrowser.page;
  }, 60_000);

  it('may edit but is offered no delete or erase controls', async () => {
    const target = await until(() => buyerByEmail('kiprop.import@example.test'));
    await staffPage.goto(`${rig.cloud.url}/customers`);
    const table = staffPage.getByRole('table', { name: 'Customers' });
    await table.getByText('Kiprop Rotich').waitFor();
    await staffPage.getByRole('checkbox', { name: 'Select Kiprop Rotich' }).check();
    const bulk = staffPage.getByRole('region', { name: 'Bulk actions' });
    await bulk.getByRole('button', { name: 'Add tag' }).waitFor();
    expect(await bulk.getByRole('button', { name: 'Delete' }).count()).toBe(0);

    await staffPage.goto(`${rig.cloud.url}/customers/${target._id}`);
    await staffPage.getByRole('heading', { name: 'Kiprop Rotich' }).waitFor();
    await staffPage.getByRole('button', { name: 'More' }).click();
    await staffPage.getByRole('menuitem', { name: 'Send invite' }).waitFor();
    const items = await staffPage.getByRole('menuitem').allTextContents();
    expect(items).toEqual(['Send invite']);
    await staffPage.keyboard.press('Escape');
    // Editing stays open to either customer key, saved through the shell's bar.
    const bar = staffPage.getByRole('banner').getByRole('region', { name: 'Unsaved changes' });
    await staffPage.getByRole('button', { name: 'Edit' }).click();
    await staffPage.getByLabel('KRA PIN (e.g. P051234567X)').fill('a123456789z');
    await bar.getByRole('button', { name: 'Save' }).click();
    await bar.waitFor({ state: 'hidden' });
    await until(async () => {
      const saved = await buyerByEmail('kiprop.import@example.test');
      return saved?.kra_pin === 'A123456789Z';
    });

    await staffPage.getByRole('tab', { name: 'Notes' }).click();
    const note = staffPage.getByLabel('Note', { exact: true });
    await note.fill('Wants delivery after 5pm');
    await bar.getByRole('button', { name: 'Discard' }).click();
    await bar.waitFor({ state: 'hidden' });
    expect(await note.inputValue()).toBe('');
    await note.fill('Prefers M-Pesa');
    await bar.getByRole('button', { name: 'Save' }).click();
    await staffPage.getByText('Note saved.', { exact: true }).waitFor();
    await bar.waitFor({ state: 'hidden' });
    expect((await buyerByEmail('kiprop.import@example.test'))?.notes).toBe('Prefers M-Pesa');
    expect(staffBrowser.offLoopback).toEqual([]);
  }, 60_000);
});
