import { describe, expect, it } from 'vitest';
import { DEFAULT_PRINTER_CONFIG, type PrinterConfig } from '../printer';
import {
  MERCHANT_BANNER,
  merchantCopyOf,
  printSaleReceipt,
  receiptDialogDocument,
  type PrintDeps,
} from './print';
import { buildReceiptRecord, receiptFromOrderRow } from './receipt';
import { takeSnapshot } from './sale';

function deps(fail: 'none' | 'raw' | 'copy' = 'none', direct = true) {
  const log: string[] = [];
  const dialogs: string[] = [];
  let sends = 0;
  const d: PrintDeps = {
    silentPrintHost: () => direct,
    printerReady: () => true,
    sendReceipt: () => {
      sends += 1;
      if (fail === 'raw' || (fail === 'copy' && sends === 2))
        return Promise.reject(new Error('ECONNREFUSED'));
      return Promise.resolve();
    },
    printerTarget: (c) => c.host,
    renderReceipt: () => '<div class="sheet receipt" style="--x:1"><h1>Duka</h1></div>',
    wrapDocument: (sheets, title) => `<title>${title}</title>${sheets.join('')}`,
    printHTML: (html) => void dialogs.push(html),
    receiptUrl: (u) => `https://r.test/r/${u}`,
    warn: (m) => void log.push(m),
  };
  return { d, log, dialogs, sends: () => sends };
}

const config = (patch: Partial<PrinterConfig> = {}): PrinterConfig => ({
  ...DEFAULT_PRINTER_CONFIG,
  enabled: true,
  host: '192.168.1.50',
  ...patch,
});
const job = (patch: Partial<PrinterConfig> = {}, kiosk = false) => ({
  record: { _id: 'o1', order_number: 'OFF-ABC123', client_uuid: 'cu1' },
  seller: null,
  config: config(patch),
  method: 'cash' as const,
  kiosk,
});

describe('printSaleReceipt', () => {
  it('falls back to the print dialog with the printer named, and stays quiet at the kiosk', async () => {
    for (const kiosk of [false, true]) {
      const t = deps('raw');
      const states: string[] = [];
      const notice = await printSaleReceipt(job({}, kiosk), t.d, (s) => void states.push(s));
      expect(states).toEqual(['printing', 'idle']);
      expect(t.log).toEqual(['LAN printer failed, falling back to dialog']);
      expect(t.dialogs).toHaveLength(1);
      expect(notice).toBe(
        kiosk ? '' : 'Could not reach printer (192.168.1.50). Opened print dialog instead.',
      );
    }
  });

  it('ignores a failed merchant copy', async () => {
    const t = deps('copy');
    const states: string[] = [];
    expect(await printSaleReceipt(job({ printMerchantCopy: true }), t.d, (s) => void states.push(s))).toBe(
      '',
    );
    expect(states).toEqual(['printing', 'done']);
    expect(t.log).toEqual(['Merchant copy print failed']);
    expect(t.dialogs).toHaveLength(0);
  });

  it('goes straight to the dialog without a direct printer path', async () => {
    const t = deps('none', false);
    await printSaleReceipt(job(), t.d, () => undefined);
    expect(t.sends()).toBe(0);
    expect(t.dialogs[0]).toContain('<title>Receipt OFF-ABC123</title>');
  });
});

describe('receiptDialogDocument', () => {
  it('sets the page to the paper width and adds the merchant page after a break', () => {
    const t = deps();
    const doc = receiptDialogDocument(
      '<div class="sheet receipt" style="--x:1"><h1>Duka</h1></div>',
      { paperWidth: 58, printMerchantCopy: true },
      'OFF-1',
      t.d.wrapDocument,
    );
    expect(doc).toContain('@page{size:58mm auto;margin:0}');
    expect(doc).toContain(
      `<div data-merchant-copy="true" class="sheet receipt" style="--x:1">${MERCHANT_BANNER}<h1>`,
    );
    expect(doc.match(/<h1>Duka/g)).toHaveLength(2);
  });

  it('puts the banner in front of a receipt without a sheet element', () => {
    expect(merchantCopyOf('<p>x</p>')).toBe(`${MERCHANT_BANNER}<p>x</p>`);
  });
});

describe('receipt record', () => {
  const snapshot = takeSnapshot({
    lines: [{ key: 'p1', product_id: 'p1', title: 'Shirt', variant_name: 'L', price: 500, quantity: 2 }],
    customer: { name: 'Amina' },
    discount: { mode: 'amount', value: 100 },
    note: 'Gift',
    location: null,
    taxId: '',
    promoterCode: '',
    seller: null,
  });

  it('is built from the snapshot, with the fee as the part of the total above the net', () => {
    const record = buildReceiptRecord({
      sale: { clientUuid: '', orderId: 'o1', orderNumber: 'TND-1', receiptUrl: '', total: 914 },
      snapshot,
      method: 'mpesa',
      orderNumber: 'TND-1',
      mpesaReceipt: 'QWE1',
      now: new Date('2026-03-01T09:00:00Z'),
    });
    expect(record).toEqual({
      _id: 'o1',
      order_number: 'TND-1',
      currency: 'KES',
      subtotal: 1000,
      discount: 100,
      service_fee: 14,
      total: 914,
      items: [{ title: 'Shirt', variant_title: 'L', quantity: 2, price: 500 }],
      customer: { first_name: 'Amina' },
      shipping_address: { full_name: 'Amina' },
      payment: { status: 'paid', method: 'mpesa' },
      etims_sync_status: 'pending',
      notes: 'M-Pesa QWE1',
      created_at: '2026-03-01T09:00:00.000Z',
    });
  });

  it('takes the local row when it has its lines', () => {
    expect(receiptFromOrderRow({ _id: 'o1' })).toBeNull();
    expect(receiptFromOrderRow({ _id: 'o1', items: [{ title: 'Shirt', variant_name: 'L' }] })?.items).toEqual(
      [{ title: 'Shirt', variant_name: 'L', variant_title: 'L' }],
    );
  });
});
