// Receipt printing in the desktop host against a loopback printer: detection on the host's injected
// network, the test page and receipts arriving byte for byte, and a printer that is off.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { PrintSeller, ReceiptRecord } from '../../services/printer';
import { encodeReceipt, encodeTestPage, twoColumns } from '../../services/printer/escpos';
import { formatSaleTime, formatTestPageTime } from '../../services/printer/format';
import { repoRoot } from '../fixtures/cloud';
import { SEED_OFFLINE_SESSION } from '../session/desktopHost';
import {
  hostUnavailable,
  preparePrinterHost,
  startLoopbackPrinter,
  startPrinterHost,
  type LoopbackPrinter,
  type PrinterHost,
  type PrinterHostSession,
} from './host';

// A /24 of the loopback range of its own, so suites side by side never find each other's printers.
const NET = `127.${100 + Math.floor(Math.random() * 100)}.${1 + Math.floor(Math.random() * 250)}`;
const PRINTER = `${NET}.10`;
const SWITCHED_OFF = `${NET}.11`;
const SCREENSHOTS = path.join(repoRoot, 'build/host-printer-e2e/screenshots');

const SELLER = {
  _id: 'a'.repeat(24),
  store_name: 'Duka la Mama',
  first_name: 'Amina',
  phone: '0712 345 678',
  tax_id: 'P051234567X',
};

const button = (name: string) => `//button[normalize-space()=${JSON.stringify(name)}]`;
const field = (label: string) => `//input[@id=(//label[normalize-space()=${JSON.stringify(label)}]/@for)]`;
const MANUAL_SETUP = button('Manual setup');
const text = (t: string) => `//*[normalize-space()=${JSON.stringify(t)}]`;

/** `bytes` with one text replaced: dates follow the web view's own locale data, not Node's. */
function withText(bytes: Uint8Array, from: string, to: string, encode: (s: string) => Buffer): number[] {
  const all = Buffer.from(bytes);
  const at = all.indexOf(encode(from));
  if (at < 0) throw new Error(`"${from}" is not in the stream`);
  return Array.from(Buffer.concat([all.subarray(0, at), encode(to), all.subarray(at + encode(from).length)]));
}

const latin1 = (s: string) => Buffer.from(s, 'latin1');
const utf8 = (s: string) => Buffer.from(s, 'utf8');

/** The test page as the page would encode it at a time whose text the web view printed as `shown`. */
function testPageShowing(shown: string): number[] {
  const at = new Date(0);
  return withText(
    encodeTestPage(at),
    `Printer OK - ${formatTestPageTime(at)}`,
    `Printer OK - ${shown}`,
    latin1,
  );
}

const unavailable = hostUnavailable();
if (unavailable) console.warn(`[printer-host] skipped: ${unavailable}`);

describe.skipIf(unavailable !== null)('receipt printing in the desktop host', () => {
  let printer: LoopbackPrinter;
  let host: PrinterHost;
  let session: PrinterHostSession;
  let dataDir: string;

  const pageTime = () => session.execute<string>(`return new Date().toLocaleString('en-KE');`);

  async function openSettings(): Promise<void> {
    await session.navigate('tendora://app/settings/printer');
    await session.waitForElement(`//h1[normalize-space()='Receipt printer']`, 30_000);
    await settled();
  }

  // A click lands where the button is drawn, and a screenshot shows the last frame: animations and
  // transitions must be over first.
  async function settled(): Promise<void> {
    await session.executeAsync(`const done = arguments[0];
      const frames = (n) => (n === 0 ? done(true) : requestAnimationFrame(() => frames(n - 1)));
      const settle = () => (document.getAnimations().length === 0 ? frames(2) : setTimeout(settle, 50));
      settle();`);
  }

  async function detectAndChoosePrinter(): Promise<string[]> {
    await (await session.find(button('Detect printers'))).click();
    await session.waitForElement(`//ul[@aria-label='Printers found']//button[contains(., '${PRINTER}')]`);
    const listed = await session.execute<string[]>(
      `return Array.from(document.querySelectorAll('[aria-label="Printers found"] button'), (b) => b.textContent);`,
    );
    await (
      await session.find(`//ul[@aria-label='Printers found']//button[contains(., '${PRINTER}')]`)
    ).click();
    return listed;
  }

  beforeAll(async () => {
    await preparePrinterHost();
    printer = await startLoopbackPrinter(PRINTER);
    host = await startPrinterHost(`${NET}.1`);
    dataDir = mkdtempSync(path.join(tmpdir(), 'tendora-printer-data-'));
    session = await host.start(dataDir);
    await session.navigate('tendora://app/');
    await session.waitForElement("//div[@id='root']/*", 30_000);
    await session.executeAsync(SEED_OFFLINE_SESSION, SELLER, ['pos_printer_config']);
  }, 600_000);
  afterAll(async () => {
    await session?.quit();
    await host?.close();
    await printer?.close();
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });

  it('detects the loopback printer and prints the test page to it byte for byte', async () => {
    await openSettings();
    expect(await detectAndChoosePrinter()).toEqual([`${PRINTER}Network printer - port 9100`]);
    const stored = await session.execute<string>(`return localStorage.getItem('pos_printer_config');`);
    expect(JSON.parse(stored)).toMatchObject({ enabled: true, transport: 'lan', host: PRINTER, port: 9100 });

    const before = await pageTime();
    await (await session.find(button('Print test page'))).click();
    await session.waitForElement(text('Test page sent. Check the printer.'));
    const after = await pageTime();
    const job = Array.from(await printer.nextJob());
    expect([testPageShowing(before), testPageShowing(after)]).toContainEqual(job);
  });

  it("shows the host's print errors as the host words them: a switched-off printer, a print queue", async () => {
    await openSettings();
    await (await session.find(MANUAL_SETUP)).click();
    const address = await session.waitForElement(field('Printer IP address'));
    await address.clear();
    await address.type(SWITCHED_OFF);
    await (await session.find(button('Print test page'))).click();
    await session.waitForElement(
      `//*[@role='alert' and starts-with(normalize-space(), 'Could not print: ')]`,
    );
    const shown = await session.execute<string>(
      `return document.querySelector('[role="alert"]').textContent;`,
    );
    const hostError = await session.executeAsync<string>(
      `const [host, done] = arguments;
       window.tendoraHost.invoke('print_escpos', { host, port: 9100, bytes: [] })
         .then(() => done('printed'), (e) => done(e instanceof Error ? e.message : String(e)));`,
      SWITCHED_OFF,
    );
    expect(hostError.startsWith(`could not reach printer at ${SWITCHED_OFF}:9100 - `)).toBe(true);
    expect(shown).toBe(`Could not print: ${hostError}`);

    // A print queue name goes to the spooler command, which answers in its own words.
    await (await session.find(`//label[normalize-space()='USB']`)).click();
    await (await session.waitForElement(field('Windows printer name'))).type('XP-80C');
    await (await session.find(button('Print test page'))).click();
    await session.waitForElement(
      text('Could not print: could not print to XP-80C - the print system is not running'),
    );
  });

  it('lays the screen out at 1280 and at 390 px wide', async () => {
    for (const width of [1280, 390]) {
      await session.resize(width, 1000);
      await openSettings();
      await detectAndChoosePrinter();
      await (await session.find(MANUAL_SETUP)).click();
      await settled();
      const fits = await session.execute<{ inner: number; scroll: number }>(
        `return { inner: window.innerWidth, scroll: document.documentElement.scrollWidth };`,
      );
      expect(fits.scroll).toBeLessThanOrEqual(fits.inner);
      for (const [part, y] of [
        ['top', 0],
        ['bottom', 100_000],
      ] as const) {
        await session.execute(
          `for (const el of document.querySelectorAll('*')) if (el.scrollHeight > el.clientHeight) el.scrollTop = ${y};`,
        );
        await settled();
        await session.screenshot(path.join(SCREENSHOTS, `settings-printer-${width}-${part}.png`));
      }
    }
    await session.resize(1280, 1000);
  });

  it('delivers receipts sent by the printer service as the encoder wrote them', async () => {
    await session.navigate('tendora://app/printer-harness');
    await session.waitForElement(text('Printer harness'));
    expect(await session.execute<boolean>('return window.printerHarness.isDesktopHost();')).toBe(true);

    const record: ReceiptRecord = {
      _id: '64f1c2a9e8b7d6c5b4a39281',
      created_at: '2026-03-01T09:30:00Z',
      customer: { first_name: 'Wanjiru', last_name: 'Kamau' },
      payment: { method: 'cash' },
      items: [
        { title: 'Maziwa Lala 500ml – Brookside', variant_name: 'Baridi', quantity: 2, price: 65 },
        { title: 'Unga wa Ngano', quantity: 1, price: 230.5 },
      ],
      subtotal: 360.5,
      discount: 10.5,
      total: 350,
      etims_qr_url:
        'https://etims.kra.go.ke/common/link/etims/receipt/indexEtimsReceiptData?Data=P051234567X',
      notes: 'Karibu tena!',
    };
    const settings = {
      enabled: true,
      transport: 'lan',
      host: PRINTER,
      port: 9100,
      paperWidth: 80,
      openDrawerOnCash: true,
    };
    const send = `const [record, seller, settings, options, done] = arguments;
      window.printerHarness.sendReceipt(record, seller, settings, options)
        .then(() => done('sent'), (e) => done(String(e && e.message)));`;
    const saleTime = await session.execute<string>(
      `return new Intl.DateTimeFormat('en-KE', { dateStyle: 'short', timeStyle: 'short' }).format(new Date(arguments[0]));`,
      record.created_at,
    );
    const expected = (width: 58 | 80, options: { openDrawer?: boolean; merchantCopy?: boolean }) => {
      const C = width === 58 ? 32 : 48;
      const nodeTime = formatSaleTime(new Date(record.created_at ?? ''));
      return withText(
        encodeReceipt(record, SELLER as PrintSeller, { paperWidth: width, ...options }),
        twoColumns('Date', nodeTime, C),
        twoColumns('Date', saleTime, C),
        utf8,
      );
    };

    expect(await session.executeAsync<string>(send, record, SELLER, settings, {})).toBe('sent');
    const cashSale = Array.from(await printer.nextJob());
    expect(cashSale).toEqual(expected(80, { openDrawer: true }));

    const copy = { ...settings, paperWidth: 58 };
    expect(await session.executeAsync<string>(send, record, SELLER, copy, { merchantCopy: true })).toBe(
      'sent',
    );
    const merchantCopy = Array.from(await printer.nextJob());
    expect(merchantCopy).toEqual(expected(58, { openDrawer: true, merchantCopy: true }));
  });
});
