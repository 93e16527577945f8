import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import {
  billingSameAsShipping,
  etimsView,
  invoicePath,
  loadFailure,
  offeredActions,
  orderFromReply,
  parseShippingQuote,
  payLinkMessage,
  paymentRows,
  tagsFromText,
} from './detail';
import { internationalPhone, openableUrl, whatsappUrl } from './links';

const order = (fields: Partial<Order>): Order => ({ _id: 'o1', ...fields });

describe('loading the detail', () => {
  it('reads the order itself or the object holding it', () => {
    expect(orderFromReply({ _id: 'x', total: 1 })).toEqual({ _id: 'x', total: 1 });
    expect(orderFromReply({ success: true, order: { _id: 'y' } })).toEqual({ _id: 'y' });
    expect(orderFromReply({ error: 'nope' })).toBeNull();
  });

  const queued = order({ _id: 'dev1', client_uuid: 'uuid-1' });
  const synced = order({ _id: 'srv1', client_uuid: 'uuid-2' });
  const rows = [queued, synced];

  it.each([
    ['no answer, by id', 'srv1', null, new Set<string>(), 'local'],
    ['no answer, by client id', 'uuid-1', null, new Set<string>(), 'local'],
    ['no answer, unknown here', 'zzz', null, new Set<string>(), 'error'],
    ['500 with a local row', 'srv1', 500, new Set<string>(), 'local'],
    ['404 of a queued sale', 'dev1', 404, new Set(['dev1']), 'local'],
    ['404 of a sale opened by its client id', 'uuid-2', 404, new Set<string>(), 'local'],
    ['404 of a known, unqueued row: deleted on the service', 'srv1', 404, new Set<string>(), 'gone'],
    ['404 of an id nobody knows', 'zzz', 404, new Set<string>(), 'gone'],
  ])('%s', (_name, id, status, queuedIds, kind) => {
    expect(loadFailure(id, status, rows, queuedIds).kind).toBe(kind);
  });
});

describe('actions offered', () => {
  it('a fulfilled and cancelled order offers neither fulfilment nor cancel', () => {
    const a = offeredActions(
      order({ fulfillment_status: 'fulfilled', cancelled: true, payment: { status: 'paid' } }),
    );
    expect(a).toMatchObject({
      fulfil: false,
      cancel: false,
      markPaid: false,
      archive: true,
      unarchive: false,
      invoice: false,
    });
  });

  it.each([
    [{ payment: { status: 'pending' } }, true],
    [{ payment: { status: 'pending' }, invoice_id: 'inv' }, false],
    [{ payment: { status: 'cancelled' } }, false],
    [{ status: 'refunded' }, false],
    [{ status: 'canceled' }, false],
    [{ payment: { status: 'paid' } }, false],
  ])('invoice this order for %j: %s', (fields, offered) => {
    expect(offeredActions(order(fields as Partial<Order>)).invoice).toBe(offered);
  });

  it('offers the quote form only while no pay link exists, and never opens an unsafe pay link', () => {
    expect(offeredActions(order({ status: 'awaiting_shipping_quote' }))).toMatchObject({
      shippingQuote: true,
      quoteCard: true,
      payLink: null,
    });
    expect(offeredActions(order({ status: 'pending', pay_url: 'https://pay.demo/p/1' }))).toMatchObject({
      shippingQuote: false,
      quoteCard: true,
      payLink: 'https://pay.demo/p/1',
    });
    expect(offeredActions(order({ pay_url: 'javascript:alert(1)' })).payLink).toBeNull();
  });

  it.each([
    ['12.5', 12.5],
    [' 0 ', 0],
    ['-1', null],
    ['abc', null],
    ['', null],
    ['1e3', 1000],
  ])('shipping quote %j reads %s', (text, value) => {
    expect(parseShippingQuote(text)).toBe(value);
  });

  it('splits tags at commas, trims and drops empty entries', () => {
    expect(tagsFromText(' wholesale, ,vip ,')).toEqual(['wholesale', 'vip']);
  });

  it('builds the invoice path with the buyer, or an empty buyer', () => {
    expect(invoicePath(order({ user_id: 'b1' }))).toBe(
      '/tools/invoices/new?prefill_order=o1&prefill_buyer=b1',
    );
    expect(invoicePath(order({ customer: { _id: 'c1' } }))).toBe(
      '/tools/invoices/new?prefill_order=o1&prefill_buyer=c1',
    );
    expect(invoicePath(order({}))).toBe('/tools/invoices/new?prefill_order=o1&prefill_buyer=');
  });
});

describe('cards', () => {
  it('lists only the amounts above 0, with the rates', () => {
    const rows = paymentRows(
      order({
        items: [{ price: 100, quantity: 2 }],
        item_count: 2,
        discount: 10,
        shipping_cost: 0,
        tax: 16,
        tax_rate: 16,
        service_fee: 2.85,
        service_fee_rate: 0.015,
        tip: 0,
      }),
    );
    expect(rows).toEqual([
      { label: 'Subtotal', detail: '2 items', amount: 200 },
      { label: 'Discount', amount: 10, negative: true },
      { label: 'Tax', amount: 16, detail: '16%' },
      { label: 'Transaction fee', amount: 2.85, detail: '1.5%' },
    ]);
  });

  it.each([
    [
      { etims_sync_status: 'failed', etims_last_error: 'PIN mismatch' },
      'failed',
      ['PIN mismatch', 'We will retry automatically. You can also retry now.'],
      true,
    ],
    [
      { etims_sync_status: 'failed_permanent' },
      'failed_permanent',
      ['KRA could not process this receipt.', 'Automatic retries have stopped. Fix the issue, then retry.'],
      true,
    ],
    [{ etims_sync_status: 'skipped' }, 'skipped', ['eTIMS submission was skipped for this order.'], true],
    [
      { etims_sync_status: 'pending' },
      'pending',
      ['Your receipt is being processed by KRA. This usually takes a few seconds.'],
      false,
    ],
    [{}, 'none', ['eTIMS status will appear here once available.'], false],
  ])('eTIMS card for %j', (fields, kind, lines, retry) => {
    expect(etimsView(order(fields))).toMatchObject({ kind, lines, retry });
  });

  it('opens the verification address only when it is http or https', () => {
    expect(
      etimsView(order({ etims_sync_status: 'synced', etims_qr_url: 'https://kra.demo/v?x=1' })).verifyUrl,
    ).toBe('https://kra.demo/v?x=1');
    expect(
      etimsView(order({ etims_sync_status: 'synced', etims_qr_url: 'javascript:alert(1)' })).verifyUrl,
    ).toBeNull();
    expect(openableUrl('data:text/html,hi')).toBeNull();
  });

  it('treats a missing or identical billing address as the shipping one', () => {
    const shipping = { full_name: 'Amina', city: 'Nairobi' };
    expect(billingSameAsShipping(order({ shipping_address: shipping }))).toBe(true);
    expect(
      billingSameAsShipping(order({ shipping_address: shipping, billing_address: { ...shipping } })),
    ).toBe(true);
    expect(
      billingSameAsShipping(
        order({ shipping_address: shipping, billing_address: { full_name: 'Amina', city: 'Mombasa' } }),
      ),
    ).toBe(false);
  });
});

describe('WhatsApp addresses', () => {
  it.each([
    ['0712 345 678', '254712345678'],
    ['+254 712-345-678', '254712345678'],
    ['00254712345678', '254712345678'],
    ['254712345678', '254712345678'],
    ['', ''],
    [undefined, ''],
  ])('%j is %s', (phone, international) => {
    expect(internationalPhone(phone)).toBe(international);
  });

  it('writes the pay-link message for the shipping phone, or without a recipient', () => {
    const o = order({
      order_number: 'TND-1042',
      total: 1500,
      shipping_address: { full_name: 'Zawadi Chebet', phone: '0722000111' },
    });
    const text = payLinkMessage(o, 'https://pay.demo/p/1');
    expect(text).toBe(
      'Hi Zawadi, your order TND-1042 is ready for payment. Total: KES 1,500.00. Pay securely here: https://pay.demo/p/1',
    );
    expect(whatsappUrl(o.shipping_address?.phone, text)).toBe(
      `https://wa.me/254722000111?text=${encodeURIComponent(text)}`,
    );
    expect(whatsappUrl(undefined, 'Hi')).toBe('https://wa.me/?text=Hi');
  });
});
