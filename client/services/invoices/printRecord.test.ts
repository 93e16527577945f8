import { describe, expect, it } from 'vitest';
import { invoicePrintRecord } from './printRecord';
import type { Invoice } from './records';

const invoice: Invoice = {
  _id: 'inv1',
  invoice_number: 'INV-0007',
  status: 'overdue',
  stored_status: 'sent',
  issue_date: '2026-12-01T08:00:00.000Z',
  currency: 'KES',
  subtotal: 3000,
  discount: 200,
  tax_amount: 448,
  store_credit_applied: 300,
  total: 2948,
  customer: { name: 'Amina Wanjiru Otieno', email: 'amina@mail.test', phone: '0712', kra_pin: 'A012345678B' },
  items: [{ description: 'Design work', quantity: 2, unit_price: 1500, amount: 3000 }],
  notes: 'Thank you.',
};

describe('an invoice as the print templates read it', () => {
  it('maps number, lines, buyer and stored state, and prints store credit with the discount', () => {
    const r = invoicePrintRecord(invoice);
    expect(r).toMatchObject({
      order_number: 'INV-0007',
      status: 'sent',
      created_at: '2026-12-01T08:00:00.000Z',
      tax: 448,
      total: 2948,
      items: [{ title: 'Design work', quantity: 2, price: 1500 }],
      shipping_address: { full_name: 'Amina Wanjiru Otieno', address_line_1: '', tax_id: 'A012345678B' },
      customer: { first_name: 'Amina', last_name: 'Wanjiru Otieno', email: 'amina@mail.test' },
      payment: { status: 'pending', method: 'invoice' },
    });
    // The printed rows still add up: 3000 − 500 + 448 = 2948.
    expect(r.discount).toBe(500);
    expect(r.notes).toBe('Thank you.\nStore credit applied: KES 300');
    expect(invoicePrintRecord({ ...invoice, stored_status: 'paid' }).payment?.status).toBe('paid');
  });
});
