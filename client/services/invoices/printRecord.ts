// An invoice as the order-shaped record the print templates render.
import type { ReceiptRecord } from '../printer';
import { fmtMoney } from './format';
import type { Invoice } from './records';

export type InvoicePrintRecord = ReceiptRecord & { status: string };

export function invoicePrintRecord(inv: Invoice): InvoicePrintRecord {
  const c = inv.customer ?? {};
  const [first = '', ...rest] = (c.name ?? '').trim().split(/\s+/);
  const credit = inv.store_credit_applied ?? 0;
  // The templates know no store-credit row: it prints with the discount and is named in the notes,
  // so the printed figures still add up to the total due.
  const notes = [inv.notes ?? '', credit > 0 ? `Store credit applied: ${fmtMoney(credit, inv.currency)}` : '']
    .filter(Boolean)
    .join('\n');
  return {
    _id: inv._id,
    order_number: inv.invoice_number,
    status: inv.stored_status,
    currency: inv.currency ?? 'KES',
    created_at: inv.issue_date ?? null,
    subtotal: inv.subtotal ?? 0,
    discount: (inv.discount ?? 0) + credit,
    shipping_cost: 0,
    service_fee: 0,
    tax: inv.tax_amount ?? 0,
    total: inv.total,
    items: (inv.items ?? []).map((i) => ({
      title: i.description,
      quantity: i.quantity,
      price: i.unit_price,
    })),
    shipping_address: {
      full_name: c.name ?? '',
      phone: c.phone ?? '',
      address_line_1: c.address ?? '',
      tax_id: c.kra_pin ?? '',
    },
    customer: { first_name: first, last_name: rest.join(' '), email: c.email ?? '', phone: c.phone ?? '' },
    payment: { status: inv.stored_status === 'paid' ? 'paid' : 'pending', method: 'invoice' },
    notes,
  };
}
