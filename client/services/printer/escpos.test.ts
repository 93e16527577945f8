import { describe, expect, it, vi } from 'vitest';

vi.hoisted(() => {
  process.env.TZ = 'Africa/Nairobi';
});

import { centre, encodeReceipt, encodeTestPage, escposToHtml, qrCommand, twoColumns, wrap } from './escpos';
import type { ReceiptRecord } from './receipt';

// Command bytes written out literally, so a wrong constant in the encoder cannot hide here.
const INIT = [27, 64];
const CENTRE = [27, 97, 1];
const LEFT = [27, 97, 0];
const BOLD_ON = [27, 69, 1];
const BOLD_OFF = [27, 69, 0];
const NORMAL = [29, 33, 0];
const DOUBLE = [29, 33, 17];
const CUT = [29, 86, 66, 3];
const DRAWER = [27, 112, 0, 25, 255];

type Part = number[] | string;
function bytes(...parts: Part[]): number[] {
  const out: number[] = [];
  for (const p of parts) out.push(...(typeof p === 'string' ? new TextEncoder().encode(p) : p));
  return out;
}
const ln = (text = ''): string => `${text}\n`;

function contains(haystack: Uint8Array, needle: number[]): boolean {
  outer: for (let i = 0; i + needle.length <= haystack.length; i++) {
    for (let j = 0; j < needle.length; j++) if (haystack[i + j] !== needle[j]) continue outer;
    return true;
  }
  return false;
}

const seller = { store_name: 'Duka Bora', phone: '0712 345 678', tax_id: 'P051234567X' };
const sale: ReceiptRecord = {
  _id: '64f1c2a9e8b7d6c5b4a39281',
  created_at: '2026-03-01T09:05:00Z',
  customer: { first_name: 'Amina', last_name: 'Otieno' },
  payment: { method: 'cash' },
  items: [{ title: 'Blue Denim Jacket', variant_name: 'Size XL', quantity: 2, price: 1500 }],
  subtotal: 3000,
  discount: 100,
  total: 2900,
};

describe('encodeReceipt', () => {
  it('lays out an 80 mm receipt byte for byte', () => {
    const rule = '-'.repeat(48);
    const expected = bytes(
      INIT,
      CENTRE,
      DOUBLE,
      BOLD_ON,
      ln('Duka Bora'),
      BOLD_OFF,
      NORMAL,
      ln(' '.repeat(18) + '0712 345 678'),
      ln(' '.repeat(14) + 'KRA PIN: P051234567X'),
      ln(),
      LEFT,
      BOLD_ON,
      ln('Order' + ' '.repeat(35) + 'B4A39281'),
      BOLD_OFF,
      ln('Date' + ' '.repeat(27) + '01/03/2026, 12:05'),
      ln('Customer' + ' '.repeat(28) + 'Amina Otieno'),
      ln('Payment' + ' '.repeat(37) + 'CASH'),
      ln(rule),
      ln('Blue Denim Jacket'),
      ln('  Size XL'),
      ln('  2 x KES 1,500.00' + ' '.repeat(18) + 'KES 3,000.00'),
      ln(rule),
      ln('Subtotal' + ' '.repeat(28) + 'KES 3,000.00'),
      ln('Discount' + ' '.repeat(29) + '-KES 100.00'),
      BOLD_ON,
      DOUBLE,
      ln('TOTAL' + ' '.repeat(7) + 'KES 2,900.00'),
      NORMAL,
      BOLD_OFF,
      ln(),
      CENTRE,
      ln(' '.repeat(19) + 'Thank you!'),
      CUT,
    );
    expect(Array.from(encodeReceipt(sale, seller))).toEqual(expected);
  });

  it('keeps the bytes of a receipt without payments, and lists each payment after the totals', () => {
    const plain = Array.from(encodeReceipt(sale, seller));
    expect(Array.from(encodeReceipt({ ...sale, payments: [] }, seller))).toEqual(plain);
    const paid = new TextDecoder().decode(
      encodeReceipt(
        {
          ...sale,
          payments: [
            { method: 'mpesa', amount: 900, reference: 'QFT12ABC34' },
            { method: 'cash', amount: 2000, tendered: 2500, change: 500 },
          ],
        },
        seller,
      ),
    );
    const after = paid.slice(paid.indexOf('TOTAL'));
    expect(after).toContain(
      '-'.repeat(48) +
        '\n' +
        ['M-Pesa' + ' '.repeat(32) + 'KES 900.00', '  M-Pesa code' + ' '.repeat(25) + 'QFT12ABC34'].join(
          '\n',
        ) +
        '\n' +
        ['Cash' + ' '.repeat(32) + 'KES 2,500.00', 'Change' + ' '.repeat(32) + 'KES 500.00'].join('\n') +
        '\n',
    );
    expect(after.indexOf('Change')).toBeLessThan(after.indexOf('Thank you!'));
  });

  it('prints a cash payment taken exactly without a change line', () => {
    const text = new TextDecoder().decode(
      encodeReceipt(
        { ...sale, payments: [{ method: 'cash', amount: 2900, tendered: 2900, change: 0 }] },
        seller,
      ),
    );
    expect(text).toContain('Cash' + ' '.repeat(32) + 'KES 2,900.00\n');
    expect(text).not.toContain('Change');
  });

  it('marks a reprint COPY at the top and never opens the drawer', () => {
    const out = encodeReceipt(sale, seller, { copy: true, openDrawer: true });
    expect(Array.from(out.slice(0, 22))).toEqual(
      bytes(INIT, CENTRE, BOLD_ON, DOUBLE, ln('COPY'), NORMAL, BOLD_OFF),
    );
    expect(contains(out, DRAWER)).toBe(false);
    // Apart from the mark, the same receipt.
    expect(Array.from(out.slice(22))).toEqual(Array.from(encodeReceipt(sale, seller)).slice(2));
  });

  it('uses 32 characters and a 16-character TOTAL line on 58 mm paper', () => {
    const out = encodeReceipt({ order_number: 'OFF-1', total: 50 }, null, { paperWidth: 58 });
    const text = new TextDecoder().decode(out);
    expect(text).toContain('\n' + '-'.repeat(32) + '\n');
    expect(text).not.toContain('-'.repeat(33));
    expect(text).toContain('TOTAL' + ' '.repeat(2) + 'KES 50.00\n');
    expect(text).toContain('Order' + ' '.repeat(22) + 'OFF-1\n');
  });

  it('prints a discount of 0 as no line at all', () => {
    const text = new TextDecoder().decode(encodeReceipt({ ...sale, discount: 0 }, seller));
    expect(text).not.toContain('Discount');
  });

  it('cuts a word longer than the line and drops its rest', () => {
    const long = 'X'.repeat(60);
    const text = new TextDecoder().decode(
      encodeReceipt({ _id: 'abc', items: [{ title: `${long} tail` }] }, null),
    );
    expect(text).toContain('\n' + 'X'.repeat(48) + '\ntail\n');
    expect(text).not.toContain('X'.repeat(49));
  });

  it.each([
    ['neither address', {}, {}, null],
    [
      'the record address without CU number',
      { etims_qr_url: 'https://etims.test/q/1' },
      {},
      'eTIMS: pending',
    ],
    ['the fallback address', {}, { fallbackQrUrl: 'https://r.test/r/u1' }, 'eTIMS: pending'],
    [
      'a CU number',
      { etims_qr_url: 'https://etims.test/q/1', etims_cu_number: 'KRACU0100' },
      {},
      'eTIMS: KRACU0100',
    ],
  ])('QR block with %s', (_name, extra, options, caption) => {
    const out = encodeReceipt({ _id: 'abc', ...extra }, null, options);
    const text = new TextDecoder().decode(out);
    if (caption === null) {
      expect(contains(out, [29, 40, 107])).toBe(false);
      expect(text).not.toContain('eTIMS:');
    } else {
      const url =
        (extra as { etims_qr_url?: string }).etims_qr_url ??
        (options as { fallbackQrUrl: string }).fallbackQrUrl;
      expect(contains(out, [...bytes(ln(), CENTRE), ...qrCommand(url, 6), 10])).toBe(true);
      expect(text).toContain(centre(caption, 48) + '\n');
    }
  });

  it('writes the QR sequence with module size 4 on 58 mm and length bytes over 255', () => {
    const url = 'https://etims.test/' + 'a'.repeat(300 - 19);
    expect(new TextEncoder().encode(url)).toHaveLength(300);
    const qr = qrCommand(url, 4);
    expect(qr.slice(0, 33)).toEqual([
      ...[29, 40, 107, 4, 0, 49, 65, 50, 0],
      ...[29, 40, 107, 3, 0, 49, 67, 4],
      ...[29, 40, 107, 3, 0, 49, 69, 49],
      ...[29, 40, 107, 47, 1, 49, 80, 48],
    ]);
    expect(qr.slice(33, 333)).toEqual(Array.from(new TextEncoder().encode(url)));
    expect(qr.slice(-8)).toEqual([29, 40, 107, 3, 0, 49, 81, 48]);
    const out = encodeReceipt({ _id: 'abc', etims_qr_url: url }, null, { paperWidth: 58 });
    expect(contains(out, qr)).toBe(true);
  });

  it.each([
    ['cash sale', { openDrawer: true }, true],
    ['no drawer asked', {}, false],
    ['merchant copy even when asked', { openDrawer: true, merchantCopy: true }, false],
  ])('drawer pulse: %s', (_name, options, pulses) => {
    const out = encodeReceipt(sale, seller, options);
    expect(contains(out, DRAWER)).toBe(pulses);
    expect(Array.from(out.slice(-4))).toEqual(CUT);
    if (pulses) expect(Array.from(out.slice(-9))).toEqual([...DRAWER, ...CUT]);
  });

  it('starts a merchant copy with its banner', () => {
    const out = Array.from(encodeReceipt(sale, seller, { merchantCopy: true }));
    const banner = bytes(
      INIT,
      CENTRE,
      BOLD_ON,
      ln('** MERCHANT COPY **'),
      ln('keep for records'),
      BOLD_OFF,
      ln('-'.repeat(48)),
    );
    expect(out.slice(0, banner.length)).toEqual(banner);
  });

  it('prints record texts without their control characters', () => {
    const out = encodeReceipt(
      {
        _id: 'abc',
        items: [{ title: 'Soap\u001bp\u0000\u0019\u00ff bar\u001dV' }],
        notes: 'Leave at gate\u001b@\u007f',
      },
      { store_name: 'Duka\u001bp0' },
    );
    // The only ESC p is none at all: no drawer pulse was asked for.
    expect(contains(out, [27, 112])).toBe(false);
    expect(contains(out, [29, 86, 86])).toBe(false);
    const text = new TextDecoder().decode(out);
    expect(text).toContain('Soapp\u00ff barV\n');
    expect(text).toContain('Leave at gate@');
    expect(text).toContain('Dukap0\n');
  });

  it('keeps non-ASCII text as UTF-8 and counts it by characters', () => {
    const out = encodeReceipt({ _id: 'abc', items: [{ title: 'Chai ☕', quantity: 1.5, price: 10 }] }, null);
    expect(contains(out, [0xe2, 0x98, 0x95])).toBe(true);
    expect(new TextDecoder().decode(out)).toContain('  1.5 x KES 10.00' + ' '.repeat(22) + 'KES 15.00\n');
  });

  it('needs an order number or an id', () => {
    expect(() => encodeReceipt({ total: 1 }, null)).toThrow();
  });

  it('falls back to the current time for an unreadable sale time', () => {
    expect(() => encodeReceipt({ _id: 'abc', created_at: 'not a date' }, null)).not.toThrow();
  });
});

describe('layout operations', () => {
  it.each([
    ['Order', 'B4A39281', 20, 'Order' + ' '.repeat(7) + 'B4A39281'],
    ['Customer', 'A very long customer name', 20, ' A very long customer'],
    ['Customer name', 'Wanjiku', 16, 'Customer Wanjiku'],
    ['Customer name', 'Wanjiku', 14, 'Custom Wanjiku'],
    ['', '', 4, '    '],
  ])('twoColumns(%j, %j, %i)', (label, value, width, expected) => {
    expect(twoColumns(label, value, width)).toBe(expected);
  });

  it.each([
    ['', 10, []],
    ['  one   two\tthree ', 9, ['one two', 'three']],
    ['abcdefghijkl mn', 5, ['abcde', 'mn']],
  ])('wrap(%j, %i)', (text, width, expected) => {
    expect(wrap(text, width)).toEqual(expected);
  });

  it('indents the first line of a variant and counts the indent', () => {
    expect(wrap('Size XL long', 9, '  ')).toEqual(['  Size XL', 'long']);
  });

  it('centres short text and cuts long text', () => {
    expect(centre('ab', 7)).toBe('  ab');
    expect(centre('abcdefgh', 4)).toBe('abcd');
  });
});

describe('test page', () => {
  it('writes its texts one byte per character and ends with the cut', () => {
    const out = Array.from(encodeTestPage(new Date('2026-03-01T09:05:00Z')));
    const head = bytes(
      INIT,
      CENTRE,
      DOUBLE,
      BOLD_ON,
      ln('Tendora POS test'),
      BOLD_OFF,
      NORMAL,
      'Printer OK - ',
    );
    expect(out.slice(0, head.length)).toEqual(head);
    expect(out.slice(-7)).toEqual([10, 10, 10, ...CUT]);
    expect(out.every((b) => b <= 255)).toBe(true);
    expect(String.fromCharCode(...out.slice(head.length, -7))).toBe('01/03/2026, 12:05:00');
  });
});

describe('escposToHtml', () => {
  it('reads alignment, bold, size and line feeds', () => {
    const html = escposToHtml(
      bytes(
        INIT,
        CENTRE,
        DOUBLE,
        BOLD_ON,
        ln('Shop <&> "1"'),
        BOLD_OFF,
        NORMAL,
        ln(),
        LEFT,
        ln('Item'),
        [27, 97, 2],
        'R',
        CUT,
      ),
    );
    expect(html).toBe(
      '<div class="center big" style="font-weight:bold;">Shop &lt;&amp;&gt; &quot;1&quot;</div>' +
        '<br>' +
        '<div class="" style="">Item</div>' +
        '<div class="right" style="">R</div>',
    );
  });

  it('drops bytes outside printable ASCII and copes with a cut-off command', () => {
    expect(escposToHtml([0xe2, 0x98, 0x95, 65, 27])).toBe('<div class="" style="">A</div>');
    expect(escposToHtml([27, 97])).toBe('<br>');
  });

  it('shows an encoded receipt', () => {
    const html = escposToHtml(encodeReceipt(sale, seller));
    expect(html).toContain('<div class="center big" style="font-weight:bold;">Duka Bora</div>');
    expect(html).toContain('>Blue Denim Jacket</div>');
  });
});
