import { describe, expect, it, vi } from 'vitest';

vi.hoisted(() => {
  process.env.TZ = 'Africa/Nairobi';
});

import type { PrintSeller, ReceiptRecord } from '../printer/receipt';
import {
  addressBlock,
  DEFAULT_SETTINGS,
  esc,
  hydrateSettings,
  itemsSummary,
  L,
  makeBlock,
  money,
  qrSvg,
  renderManifest,
  renderOrder,
  renderTemplate,
  sellerAddress,
  TEMPLATES,
  wrapDocument,
  type DocumentKey,
} from './index';

const seller: PrintSeller = {
  store_name: 'Duka Bora',
  business_email: 'hello@dukabora.test',
  phone: '0712 345 678',
  tax_id: 'P051234567X',
  currency: 'KES',
  logo: { url: 'https://cdn.test/logo.png' },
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
  billing_address: { full_name: 'Otieno Traders', city: 'Mombasa', tax_id: 'A123456789B' },
  payment: { method: 'mpesa', status: 'paid' },
  items: [
    { title: 'Blue Denim Jacket', variant_name: 'Size XL', sku: 'BDJ-XL', quantity: 2, price: 1500 },
    { title: 'Socks', price: 250 },
  ],
  subtotal: 3250,
  discount: 200,
  shipping_cost: 300,
  tax: 0,
  total: 3350,
  notes: 'Call on arrival',
};

function parse(html: string): Document {
  return new DOMParser().parseFromString(wrapDocument(html, 'Test'), 'text/html');
}

function text(el: Element | Document | null | undefined): string {
  const node = el instanceof Document ? el.body : el;
  return (node?.textContent ?? '').replace(/\s+/g, ' ').trim();
}

function totals(doc: Document): [string, string][] {
  return Array.from(doc.querySelectorAll('table.totals tr, table.receipt-items tfoot tr'), (tr) => {
    const cells = Array.from(tr.querySelectorAll('td'), (td) => text(td));
    return [cells[0] ?? '', cells.at(-1) ?? ''];
  });
}

describe('document types with their built-in flags', () => {
  // heading columns, bill to, ship to, totals table, thank-you, help line
  it.each([
    ['invoice', ['Item', 'SKU', 'Qty', 'Unit price', 'Amount'], true, true, true, true, true],
    ['quotation', ['Item', 'SKU', 'Qty', 'Unit price', 'Amount'], true, true, true, false, true],
    ['packingSlip', ['Item', 'SKU', 'Qty'], false, true, false, false, false],
    ['pickList', ['Item', 'SKU', 'Qty'], false, false, false, false, false],
    // The delivery note's payment-method switch brings the totals table with it.
    ['deliveryNote', ['#', 'Item', 'SKU', 'Qty'], false, true, true, false, true],
  ] as [DocumentKey, string[], boolean, boolean, boolean, boolean, boolean][])(
    '%s',
    (key, columns, billTo, shipTo, hasTotals, thanks, help) => {
      const doc = parse(renderOrder(key, order, seller));
      expect(Array.from(doc.querySelectorAll('table.items th'), (th) => text(th))).toEqual(columns);
      expect(text(doc).includes('Bill to')).toBe(billTo);
      expect(text(doc).includes('Ship to')).toBe(shipTo);
      expect(doc.querySelector('table.totals') !== null).toBe(hasTotals);
      expect(text(doc).includes('Thank you for your business.')).toBe(thanks);
      expect(text(doc).includes('Questions? hello@dukabora.test · 0712 345 678')).toBe(help);
      expect(doc.querySelector('.kicker')?.textContent).toBe(TEMPLATES.find((t) => t.key === key)?.name);
    },
  );

  it('prints invoice totals in order, the discount negative and zero amounts left out', () => {
    const doc = parse(renderOrder('invoice', order, seller));
    expect(totals(doc)).toEqual([
      ['Subtotal', 'Ksh 3,250.00'],
      ['Discount', '-Ksh 200.00'],
      ['Shipping', 'Ksh 300.00'],
      ['Total', 'Ksh 3,350.00'],
    ]);
    expect(doc.querySelector('tr.total')).not.toBeNull();
    const noDiscount = parse(renderOrder('invoice', { ...order, discount: 0 }, seller));
    expect(totals(noDiscount).map(([label]) => label)).not.toContain('Discount');
  });

  it('shows line items with variant, SKU, amount and "No items" for an empty order', () => {
    const doc = parse(renderOrder('invoice', order, seller));
    const rows = Array.from(doc.querySelectorAll('table.items tbody tr'), (tr) =>
      Array.from(tr.querySelectorAll('td'), (td) => text(td)),
    );
    expect(rows).toEqual([
      ['Blue Denim JacketSize XL', 'BDJ-XL', '2', 'Ksh 1,500.00', 'Ksh 3,000.00'],
      ['Socks', '—', '1', 'Ksh 250.00', 'Ksh 250.00'],
    ]);
    const empty = parse(renderOrder('invoice', { ...order, items: [] }, seller));
    const cell = empty.querySelector('table.items tbody td');
    expect(text(cell)).toBe('No items');
    expect(cell?.getAttribute('colspan')).toBe('5');
  });

  it('gives a quotation created on 1 March with 14 days validity "Valid until: 15 Mar 2026"', () => {
    expect(text(parse(renderOrder('quotation', order, seller)))).toContain('Valid until: 15 Mar 2026');
  });

  it('shows invoice payment terms and the date label in Kiswahili', () => {
    const doc = parse(renderTemplate('invoice', order, seller, { branding: { language: 'sw' } }));
    expect(text(doc)).toContain('Masharti ya malipo: Due on receipt');
    expect(text(doc)).toContain('Tarehe: 01 Mar 2026');
    expect(text(doc)).toContain('Ankara kwa');
  });

  it('always shows the seller tax number, whatever the store switches say', () => {
    const doc = parse(
      renderTemplate('invoice', order, seller, {
        header: { show_store_name: false, show_store_address: false, show_store_contact: true },
      }),
    );
    expect(text(doc.querySelector('.store'))).toBe('hello@dukabora.test0712 345 678KRA PIN: P051234567X');
    expect(sellerAddress({ tax_id: 'P1' }, false, false, false)).toBe('<div>KRA PIN: P1</div>');
  });
});

describe('stored settings', () => {
  it('fill everything but the stored accent colour from the type defaults', () => {
    const s = hydrateSettings('receipt', { branding: { accent_color: '#ff0000' } });
    expect(s).toEqual({
      ...DEFAULT_SETTINGS.receipt,
      branding: { ...DEFAULT_SETTINGS.receipt.branding, accent_color: '#ff0000' },
    });
    expect(s.blocks).not.toBe(DEFAULT_SETTINGS.receipt.blocks);
  });

  it('render no blocks when the stored list is empty, and the defaults when it is not a list', () => {
    expect(renderTemplate('invoice', order, seller, { blocks: [] })).not.toContain('eTIMS');
    expect(renderTemplate('invoice', order, seller, { blocks: 'broken' })).toContain('KRA eTIMS Fiscal Data');
    const holes = [null, 7, { kind: 'marquee' }, { ...makeBlock('note'), body: 'Kept' }];
    expect(renderTemplate('invoice', order, seller, { blocks: holes })).toContain('Kept');
  });

  it('show no totals at all when every totals switch is off', () => {
    const doc = parse(renderOrder('packingSlip', order, seller));
    expect(doc.querySelector('table.totals')).toBeNull();
    expect(text(doc)).not.toContain('Total');
  });
});

describe('receipt paper', () => {
  const offline: ReceiptRecord = {
    ...order,
    client_uuid: 'c0ffee-42',
    etims_qr_url: null,
    etims_cu_number: null,
  };

  it('prints the provisional receipt with a QR code of the receipt link', () => {
    const doc = parse(renderOrder('receipt', offline, seller));
    expect(doc.querySelector('.sheet.receipt')).not.toBeNull();
    expect(text(doc)).toContain('PROVISIONAL RECEIPT - NOT A FISCAL RECEIPT');
    expect(text(doc)).toMatch(/\/r\/c0ffee-42/);
    expect(doc.querySelector('svg.qr')?.getAttribute('width')).toBe('140');
    expect(totals(doc)).toEqual([
      ['Subtotal', 'Ksh 3,250.00'],
      ['Discount', '-Ksh 200.00'],
      ['Shipping', 'Ksh 300.00'],
      ['Total', 'Ksh 3,350.00'],
      ['Paid via', 'mpesa'],
    ]);
    expect(doc.querySelector('tfoot td')?.getAttribute('colspan')).toBe('2');
    expect(text(doc)).toContain('Thank you!');
  });

  it('says fiscal data will appear when the order has no client id', () => {
    const doc = parse(renderOrder('receipt', { ...offline, client_uuid: null }, seller));
    expect(text(doc)).toContain('eTIMS data will appear here once the order is fiscalized.');
    expect(doc.querySelector('svg.qr')).toBeNull();
  });

  it('prints fiscal data, and on an invoice the verify link', () => {
    const fiscal = {
      ...order,
      etims_cu_number: 'KRACU0100001',
      etims_invoice_number: 'INV-77',
      etims_qr_url: 'https://etims.test/verify?x=1&y=2',
      etims_synced_at: '2026-03-02T10:00:00Z',
    };
    const receipt = parse(renderOrder('receipt', fiscal, seller));
    expect(text(receipt)).toContain('CU Serial: KRACU0100001');
    expect(text(receipt)).not.toContain('KRA Invoice #');
    const invoice = parse(renderOrder('invoice', fiscal, seller));
    expect(text(invoice)).toContain('KRA Invoice #: INV-77');
    expect(text(invoice)).toContain('Fiscalized: 02 Mar 2026');
    expect(invoice.querySelector('a')?.getAttribute('href')).toBe('https://etims.test/verify?x=1&y=2');
  });
});

describe('untrusted texts and addresses', () => {
  const hostile: PrintSeller = {
    ...seller,
    store_name: '<img src=x onerror=alert(1)>Shop',
    logo: { url: 'javascript:alert(1)' },
  };

  it('escapes record texts', () => {
    const doc = parse(
      renderOrder(
        'invoice',
        { ...order, notes: '</p><script>alert(1)</script>', items: [{ title: '"><b>x</b>' }] },
        hostile,
      ),
    );
    expect(doc.querySelector('script')).toBeNull();
    expect(doc.querySelector('.sheet img')).toBeNull();
    expect(doc.querySelector('table.items b')).toBeNull();
    expect(text(doc)).toContain('<img src=x onerror=alert(1)>Shop');
    expect(text(doc)).toContain('</p><script>alert(1)</script>');
    expect(esc(`&<>"'`)).toBe('&amp;&lt;&gt;&quot;&#39;');
    expect(esc(null)).toBe('');
  });

  it.each([
    ['https://cdn.test/a.png', true],
    ['http://cdn.test/a.png', true],
    ['data:image/png;base64,AAAA', true],
    ['javascript:alert(1)', false],
    ['data:text/html,<script>1</script>', false],
    ['file:///etc/passwd', false],
    ['//evil.test/a.png', false],
  ])('image address %s is kept: %s', (url, kept) => {
    const block = { ...makeBlock('image'), url };
    const doc = parse(renderTemplate('invoice', order, { ...seller, logo: url }, { blocks: [block] }));
    expect(doc.querySelectorAll('img').length).toBe(kept ? 2 : 0);
  });

  it('leaves out an eTIMS link that is not a web address', () => {
    const doc = parse(renderOrder('invoice', { ...order, etims_qr_url: 'javascript:alert(1)' }, seller));
    expect(doc.querySelector('a')).toBeNull();
    expect(doc.querySelector('svg.qr')).toBeNull();
  });

  it('replaces colour settings that are not colours and quotes the font name safely', () => {
    const html = renderTemplate('invoice', order, seller, {
      branding: {
        accent_color: 'red;background:url(https://evil.test/x)',
        text_color: 'rgb(10, 20, 30)',
        font_family: "Evil'; color: red",
      },
    });
    const style = parse(html).querySelector('.sheet')?.getAttribute('style') ?? '';
    expect(style).toContain('--accent:#1a1c1d;');
    expect(style).toContain('--text:rgb(10, 20, 30);');
    expect(style).toContain("--font-family:'Evil\\'; color: red', -apple-system");
    expect(style).not.toContain('evil.test');
  });

  it('renders an address without usable parts as a muted dash', () => {
    expect(addressBlock({ full_name: ' ', city: '' })).toBe('<div class="muted">—</div>');
    expect(addressBlock(null)).toBe('<div class="muted">—</div>');
  });
});

describe('blocks', () => {
  it('render each kind from the library', () => {
    const blocks = [
      { ...makeBlock('note'), body: 'Line one\nLine two' },
      { ...makeBlock('bank_details'), bank_name: 'KCB', account_number: '1234', swift: '' },
      {
        ...makeBlock('key_value'),
        rows: [
          { key: 'VAT number', value: '0012' },
          { key: '', value: '' },
        ],
      },
      { ...makeBlock('signature'), label: 'Received by' },
      { ...makeBlock('qr'), content: 'https://dukabora.test', size: 'large', caption: 'Shop online' },
      { ...makeBlock('qr'), content: '' },
      { ...makeBlock('spacer'), height_px: 40 },
      { ...makeBlock('two_column'), left_title: 'Delivery', right_body: 'M-PESA till 123456' },
    ];
    const doc = parse(renderTemplate('invoice', order, seller, { blocks }));
    expect(text(doc)).toContain('Line one Line two');
    expect(Array.from(doc.querySelectorAll('.kv dt'), (d) => text(d))).toEqual([
      'Bank',
      'Account number',
      'VAT number',
    ]);
    expect(doc.querySelector('.signature .line')).not.toBeNull();
    expect(doc.querySelector('svg.qr')?.getAttribute('width')).toBe('220');
    expect(text(doc.querySelector('.qr-placeholder'))).toBe('QR');
    expect(doc.querySelector('.spacer')?.getAttribute('style')).toBe('height:40px');
    expect(text(doc.querySelector('.two-col'))).toBe('DeliveryM-PESA till 123456');
  });

  it('makes blocks with fresh ids and refuses unknown kinds', () => {
    const a = makeBlock('note');
    expect(a.id).toMatch(/^blk_[0-9a-z]{8}$/);
    expect(makeBlock('note').id).not.toBe(a.id);
    expect(() => makeBlock('banner')).toThrow('Unknown block kind: banner');
  });

  it('draws QR codes locally as SVG, and none for text too long to encode', () => {
    const svg = qrSvg('https://dukabora.test/r/abc', 96) ?? '';
    const el = new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
    expect(el.getAttribute('width')).toBe('96');
    // Version 3 at level M has 29 modules, plus one module of margin on each side.
    expect(el.getAttribute('viewBox')).toBe('0 0 31 31');
    expect(qrSvg('x'.repeat(3000), 96)).toBeNull();
  });
});

describe('delivery manifest', () => {
  const cod = (id: string, status: string, total: number): ReceiptRecord => ({
    _id: `64f1c2a9e8b7d6c5b4${id}`,
    customer: { first_name: 'Juma' },
    shipping_address: { address_line_1: 'Tom Mboya St', city: 'Nairobi', phone: '0733 111 222' },
    payment: { method: 'Cash on delivery', status },
    shipping_cost: 200,
    total,
  });

  it('counts unpaid cash on delivery and marks paid orders prepaid', () => {
    const orders = [
      cod('a39281', 'paid', 1000),
      { ...cod('a39282', 'pending', 2500), payment: { method: 'COD' } },
    ];
    const doc = parse(renderManifest(orders, seller));
    const rows = Array.from(doc.querySelectorAll('table.manifest tbody tr'), (tr) =>
      Array.from(tr.querySelectorAll('td'), (td) => text(td)),
    );
    expect(rows).toEqual([
      ['1', 'a39281', 'Juma', '0733 111 222', 'Tom Mboya St, Nairobi', 'Ksh 200.00', 'Prepaid', ''],
      ['2', 'a39282', 'Juma', '0733 111 222', 'Tom Mboya St, Nairobi', 'Ksh 200.00', 'Ksh 2,500.00', ''],
    ]);
    const foot = Array.from(doc.querySelectorAll('tfoot td'), (td) => text(td));
    expect(foot).toEqual(['Total cash to collect', 'Ksh 400.00', 'Ksh 2,500.00', '']);
    expect(doc.querySelector('tfoot td')?.getAttribute('colspan')).toBe('5');
    expect(text(doc)).toContain('Total stops: 2');
    expect(text(doc)).toContain('Rider signature');
  });

  it('lays out stops on receipt paper', () => {
    const doc = parse(
      renderManifest([cod('a39282', 'pending', 2500)], seller, { branding: { paper_size: 'receipt' } }),
    );
    expect(text(doc)).toContain('1. a39282 — Juma');
    expect(text(doc)).toContain('COD to collect: Ksh 2,500.00');
    expect(text(doc)).toContain('Rider: ________________');
  });

  it('cuts an items summary of 100 characters to 77 and an ellipsis', () => {
    const summary = itemsSummary([{ title: 'x'.repeat(97) }]);
    expect(summary).toBe(`1× ${'x'.repeat(74)}…`);
    expect(Array.from(summary)).toHaveLength(78);
    expect(itemsSummary([{ title: 'Soap', quantity: 3 }, {}])).toBe('3× Soap, 1× Item');
  });
});

describe('labels, money and dates', () => {
  it.each([
    ['rider', 'sw', 'Dereva'],
    ['rider', 'en', 'Rider'],
    ['rider', 'fr', 'Rider'],
    ['no_such_label', 'sw', 'no_such_label'],
  ])('L(%s, %s) is %s', (key, lang, label) => {
    expect(L(key, lang)).toBe(label);
  });

  it.each([
    [1500, 'KES', 'Ksh 1,500.00'],
    [undefined, 'KES', 'Ksh 0.00'],
    [1234.5, 'USD', 'US$1,234.50'],
    [1234.5, 'SHILLINGS', 'SHILLINGS 1235'],
  ])('money(%s, %s)', (amount, currency, expected) => {
    expect(money(amount, currency).replace(/\u00a0/g, ' ')).toBe(expected);
  });
});

describe('wrapDocument', () => {
  it('joins sheets under an escaped title with the print style sheet', () => {
    const html = wrapDocument(['<div class="sheet">1</div>', '<div class="sheet">2</div>'], 'Orders <2>');
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.title).toBe('Orders <2>');
    expect(doc.querySelectorAll('.sheet')).toHaveLength(2);
    expect(doc.querySelector('style')?.textContent).toContain('@page receipt');
    expect(doc.querySelector('script')).toBeNull();
    expect(doc.querySelector('link')).toBeNull();
  });

  it('loads web fonts only from a configured service, with the name percent-encoded', () => {
    const sheet = renderTemplate('invoice', order, seller, { branding: { font_family: 'Noto Sans & Co' } });
    const html = wrapDocument(sheet, 'x', true, { fontService: 'https://fonts.test' });
    expect(html).toContain('https://fonts.test/css2?family=Noto+Sans+%26+Co:wght@400;600;700&display=swap');
    expect(html.match(/rel="preconnect"/g)).toHaveLength(2);
    expect(html).not.toMatch(/<link rel="stylesheet"/);
    expect(wrapDocument(sheet, 'x', false, { fontService: 'javascript:alert(1)' })).not.toContain('<link');
  });
});
