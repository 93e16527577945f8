// Print documents as Chromium lays them out for paper: a till receipt and an A4 invoice, to PDF.
import { mkdirSync } from 'node:fs';
import { readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { renderOrder, renderTemplate, wrapDocument } from '../../services/templates';
import type { PrintSeller, ReceiptRecord } from '../../services/printer/receipt';

// A tiny green square, so the logo path is exercised without leaving the machine.
const LOGO =
  'data:image/svg+xml;base64,' +
  Buffer.from(
    '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="42"><rect width="120" height="42" rx="6" fill="#7cc644"/></svg>',
  ).toString('base64');

const seller: PrintSeller = {
  store_name: 'Duka Bora',
  business_email: 'hello@dukabora.test',
  phone: '0712 345 678',
  tax_id: 'P051234567X',
  logo: { url: LOGO },
  locations: [{ address: 'Moi Avenue 12', city: 'Nairobi', country: 'Kenya' }],
};

const order: ReceiptRecord = {
  _id: '64f1c2a9e8b7d6c5b4a39281',
  order_number: '1001',
  created_at: '2026-03-01T09:00:00Z',
  customer: { first_name: 'Amina', last_name: 'Otieno', email: 'amina@example.test', phone: '0722 000 111' },
  shipping_address: {
    full_name: 'Amina Otieno',
    address_line_1: 'Kenyatta Ave 4',
    city: 'Nairobi',
    country: 'Kenya',
  },
  payment: { method: 'mpesa', status: 'paid' },
  items: [
    { title: 'Blue Denim Jacket', variant_name: 'Size XL', sku: 'BDJ-XL', quantity: 2, price: 1500 },
    { title: 'Kikoy beach towel <striped>', sku: 'KBT-1', quantity: 1, price: 850 },
    { title: 'Socks', price: 250, quantity: 3 },
  ],
  subtotal: 4600,
  discount: 200,
  shipping_cost: 300,
  total: 4700,
  etims_cu_number: 'KRACU0100001',
  etims_invoice_number: 'INV-77',
  etims_qr_url: 'https://etims.test/verify?invoice=77',
  etims_synced_at: '2026-03-01T09:02:00Z',
  notes: 'Deliver after 5 pm.',
};

const outDir = process.env.TENDORA_PDF_DIR ?? join(tmpdir(), 'tendora-print-pdfs');
const clientDir = fileURLToPath(new URL('../../', import.meta.url));
// Answered inside the browser by the routes below; nothing listens there.
const ORIGIN = 'http://127.0.0.1:9';

describe('print documents in Chromium', () => {
  let tb: TestBrowser;

  beforeAll(async () => {
    mkdirSync(outDir, { recursive: true });
    tb = await openBrowser({ viewport: { width: 900, height: 1200 } });
    // The packed font files, as the app serves them beside the page.
    await tb.page.route(`${ORIGIN}/node_modules/**`, async (route) => {
      const path = new URL(route.request().url()).pathname;
      await route.fulfill({
        body: await readFile(join(clientDir, decodeURIComponent(path))),
        contentType: 'font/woff2',
      });
    });
  });

  async function show(html: string): Promise<void> {
    await tb.page.route(`${ORIGIN}/print`, (route) =>
      route.fulfill({ body: html, contentType: 'text/html' }),
    );
    await tb.page.goto(`${ORIGIN}/print`, { waitUntil: 'load' });
    await tb.page.evaluate(() => document.fonts.ready);
    await tb.page.emulateMedia({ media: 'print' });
  }
  afterAll(async () => {
    await tb?.close();
  });

  it('lays out a receipt on 80 mm paper', async () => {
    const html = wrapDocument(
      renderTemplate('receipt', { ...order, client_uuid: 'c0ffee-42' }, seller, null),
      'Receipt',
    );
    await show(html);
    const width = await tb.page.locator('.sheet').evaluate((el) => el.getBoundingClientRect().width);
    // 80 mm at 96 px per inch.
    expect(width).toBeCloseTo((80 / 25.4) * 96, 0);
    const qr = tb.page.locator('svg.qr');
    expect(await qr.count()).toBe(1);
    const pdf = await tb.page.pdf({ width: '80mm', height: '297mm', printBackground: true });
    await writeFile(join(outDir, 'receipt.pdf'), pdf);
    expect(pdf.subarray(0, 5).toString()).toBe('%PDF-');
    expect(tb.offLoopback).toEqual([]);
  });

  it('lays out an invoice on A4 with its logo, items, totals and eTIMS block', async () => {
    await show(wrapDocument(renderOrder('invoice', order, seller), 'Invoice'));
    // The packed font, not a fallback: documents never need a web-font service.
    expect(await tb.page.evaluate(() => document.fonts.check("700 12px 'Plus Jakarta Sans'"))).toBe(true);
    expect(await tb.page.getByText('Kikoy beach towel <striped>').count()).toBe(1);
    expect(await tb.page.locator('img.logo').evaluate((img) => (img as HTMLImageElement).naturalWidth)).toBe(
      120,
    );
    expect(await tb.page.getByRole('link', { name: 'Verify on KRA portal' }).getAttribute('href')).toBe(
      'https://etims.test/verify?invoice=77',
    );
    const pdf = await tb.page.pdf({ preferCSSPageSize: true, printBackground: true });
    await writeFile(join(outDir, 'invoice.pdf'), pdf);
    expect(pdf.subarray(0, 5).toString()).toBe('%PDF-');
    expect(tb.offLoopback).toEqual([]);
  });

  it('starts every order of a print job on its own page', async () => {
    const short = {
      ...order,
      notes: null,
      etims_qr_url: null,
      etims_cu_number: null,
      items: order.items?.slice(0, 1),
    };
    const sheets = ['1002', '1003', '1004'].map((n) =>
      renderOrder('packingSlip', { ...short, order_number: n }, seller),
    );
    await show(wrapDocument(sheets, 'Packing slips'));
    const pdf = await tb.page.pdf({ preferCSSPageSize: true, printBackground: true });
    await writeFile(join(outDir, 'packing-slips.pdf'), pdf);
    const pages = pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? [];
    expect(pages).toHaveLength(3);
  });
});
