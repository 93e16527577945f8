import { describe, expect, it, vi } from 'vitest';

vi.hoisted(() => {
  process.env.TZ = 'Africa/Nairobi';
});

import { encodeCreditNote, encodeShiftReport, signedMoney, type ShiftReportRecord } from './reports';

const INIT = [27, 64];
const CENTRE = [27, 97, 1];
const LEFT = [27, 97, 0];
const BOLD_ON = [27, 69, 1];
const BOLD_OFF = [27, 69, 0];
const NORMAL = [29, 33, 0];
const DOUBLE = [29, 33, 17];
const CUT = [29, 86, 66, 3];
const DRAWER = [27, 112];

function bytes(...parts: (number[] | string)[]): number[] {
  const out: number[] = [];
  for (const p of parts) out.push(...(typeof p === 'string' ? new TextEncoder().encode(p) : p));
  return out;
}
const ln = (text = '') => `${text}\n`;
const cols = (label: string, value: string, width = 48) =>
  ln(label + ' '.repeat(width - label.length - value.length) + value);
const rule = ln('-'.repeat(48));
const seller = { store_name: 'Duka Bora', tax_id: 'P051234567X' };

describe('encodeShiftReport', () => {
  const z: ShiftReportRecord = {
    kind: 'Z',
    branch: 'Main Street',
    cashier: 'Amina',
    opened_at: '2026-03-01T05:00:00Z',
    closed_at: '2026-03-01T15:30:00Z',
    printed_at: '2026-03-01T15:30:00Z',
    sales_count: 2,
    sales_by_method: [
      { method: 'cash', amount: 575 },
      { method: 'mpesa', amount: 1015 },
    ],
    refunds_by_method: [{ method: 'cash', amount: 120 }],
    discounts: 0,
    opening_float: 2000,
    paid_in: 0,
    paid_out: 200,
    expected_cash: 2255,
    counted_cash: 2205,
    difference: -50,
  };

  it('prints the Z report byte for byte', () => {
    const expected = bytes(
      INIT,
      CENTRE,
      DOUBLE,
      BOLD_ON,
      ln('Duka Bora'),
      BOLD_OFF,
      NORMAL,
      ln(' '.repeat(14) + 'KRA PIN: P051234567X'),
      ln(),
      BOLD_ON,
      ln(' '.repeat(12) + 'Z REPORT - SHIFT CLOSED'),
      BOLD_OFF,
      LEFT,
      cols('Branch', 'Main Street'),
      cols('Cashier', 'Amina'),
      cols('Opened', '01/03/2026, 08:00'),
      cols('Closed', '01/03/2026, 18:30'),
      rule,
      BOLD_ON,
      ln('Sales'),
      BOLD_OFF,
      cols('  Cash', 'KES 575.00'),
      cols('  M-Pesa', 'KES 1,015.00'),
      cols('Number of sales', '2'),
      cols('Discounts', '-KES 0.00'),
      BOLD_ON,
      ln('Refunds'),
      BOLD_OFF,
      cols('  Cash', '-KES 120.00'),
      rule,
      BOLD_ON,
      ln('Cash drawer'),
      BOLD_OFF,
      cols('Opening float', 'KES 2,000.00'),
      cols('Paid in', 'KES 0.00'),
      cols('Paid out', '-KES 200.00'),
      BOLD_ON,
      cols('Expected cash', 'KES 2,255.00'),
      BOLD_OFF,
      cols('Counted cash', 'KES 2,205.00'),
      cols('Difference', '-KES 50.00'),
      rule,
      CENTRE,
      ln(' '.repeat(18) + 'End of shift'),
      ln(),
      ln(),
      CUT,
    );
    expect(Array.from(encodeShiftReport(z, seller))).toEqual(expected);
  });

  it('prints an X report without the count and never kicks the drawer', () => {
    const x = { ...z, kind: 'X' as const, counted_cash: null, difference: null, closed_at: null };
    const text = new TextDecoder().decode(encodeShiftReport(x, seller));
    expect(text).toContain('X REPORT - SHIFT OPEN');
    expect(text).toContain(cols('Printed', '01/03/2026, 18:30'));
    expect(text).not.toContain('Counted cash');
    expect(text).toContain('Shift still open');
    const out = Array.from(encodeShiftReport(z, seller)).join(',');
    expect(out.includes(DRAWER.join(','))).toBe(false);
  });

  it.each([
    [50, '+KES 50.00'],
    [-50, '-KES 50.00'],
    [0.001, 'KES 0.00'],
  ])('signs a difference of %s as %s', (amount, text) => {
    expect(signedMoney(amount, 'KES')).toBe(text);
  });
});

describe('encodeCreditNote', () => {
  it('prints the credit note against the original invoice byte for byte', () => {
    const qrUrl = 'https://r.test/r/abc';
    const data = Array.from(new TextEncoder().encode(qrUrl));
    const L = data.length + 3;
    const expected = bytes(
      INIT,
      CENTRE,
      DOUBLE,
      BOLD_ON,
      ln('Duka Bora'),
      BOLD_OFF,
      NORMAL,
      ln(' '.repeat(14) + 'KRA PIN: P051234567X'),
      ln(),
      BOLD_ON,
      ln(' '.repeat(18) + 'CREDIT NOTE'),
      BOLD_OFF,
      LEFT,
      cols('Credit note', 'CN0000000001'),
      cols('Original invoice', '0000000007'),
      cols('Order', 'TND-1007'),
      cols('Date', '01/03/2026, 12:05'),
      rule,
      ln('Cooking Oil 1L'),
      cols('  1 x KES 320.00', '-KES 320.00'),
      rule,
      BOLD_ON,
      DOUBLE,
      cols('REFUND', 'KES 320.00', 24),
      NORMAL,
      BOLD_OFF,
      cols('Refunded by', 'Cash'),
      ln(),
      CENTRE,
      [29, 40, 107, 4, 0, 49, 65, 50, 0],
      [29, 40, 107, 3, 0, 49, 67, 6],
      [29, 40, 107, 3, 0, 49, 69, 49],
      [29, 40, 107, L, 0, 49, 80, 48],
      data,
      [29, 40, 107, 3, 0, 49, 81, 48],
      [10],
      ln(' '.repeat(13) + 'eTIMS: KRACU0100000001'),
      ln(),
      CENTRE,
      ln(' '.repeat(11) + 'Goods returned - thank you'),
      CUT,
    );
    const out = encodeCreditNote(
      {
        credit_note_number: 'CN0000000001',
        original_invoice_number: '0000000007',
        order_number: 'TND-1007',
        created_at: '2026-03-01T09:05:00Z',
        items: [{ title: 'Cooking Oil 1L', quantity: 1, price: 320, amount: 320 }],
        amount: 320,
        method: 'cash',
        etims_qr_url: qrUrl,
        etims_cu_number: 'KRACU0100000001',
      },
      seller,
    );
    expect(Array.from(out)).toEqual(expected);
  });

  it('says pending while the credit note has no number yet', () => {
    const text = new TextDecoder().decode(
      encodeCreditNote(
        { created_at: '2026-03-01T09:05:00Z', items: [], amount: 0, method: 'store_credit', reference: 'R1' },
        null,
      ),
    );
    expect(text).toContain(cols('Credit note', 'pending'));
    expect(text).toContain(cols('Refunded by', 'Store credit'));
    expect(text).not.toContain('eTIMS');
  });
});
