// Timings for the benchmark run: encoding a long till receipt and rendering a long invoice.
import { renderTemplate, wrapDocument } from '../templates';
import { encodeReceipt } from './escpos';
import type { PrintSeller, ReceiptRecord } from './receipt';

const seller: PrintSeller = {
  store_name: 'Duka Bora Supermarket',
  phone: '0712 345 678',
  business_email: 'hello@dukabora.test',
  tax_id: 'P051234567X',
  locations: [{ address: 'Moi Avenue 12', city: 'Nairobi', country: 'Kenya' }],
};

/** A sale of `lines` items, some with variants and long titles, with eTIMS data. */
export function benchSale(lines: number): ReceiptRecord {
  const items = Array.from({ length: lines }, (_, i) => ({
    title: i % 3 === 0 ? `Unga wa Ngano Premium Home Baking Flour 2kg pack ${i}` : `Item ${i}`,
    variant_name: i % 4 === 0 ? 'Size XL / Blue' : null,
    sku: `SKU-${i}`,
    quantity: (i % 3) + 1,
    price: 99.5 + i * 10,
  }));
  const subtotal = items.reduce((sum, it) => sum + it.price * it.quantity, 0);
  return {
    _id: '64f1c2a9e8b7d6c5b4a39281',
    order_number: 'OFF-20260301-0042',
    created_at: '2026-03-01T09:00:00Z',
    customer: { first_name: 'Amina', last_name: 'Otieno', email: 'amina@example.test' },
    shipping_address: { full_name: 'Amina Otieno', address_line_1: 'Kenyatta Ave 4', city: 'Nairobi' },
    payment: { method: 'cash', status: 'paid' },
    items,
    subtotal,
    discount: 100,
    tax: Math.round(subtotal * 0.16),
    total: subtotal - 100,
    etims_qr_url: 'https://etims.test/verify?invoice=0042&cu=KRACU0100001',
    etims_cu_number: 'KRACU0100001',
    notes: 'Goods once sold are not returnable. Karibu tena!',
  };
}

function median(work: () => unknown, runs: number): number {
  work();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

/** Median milliseconds to encode a 40-line 80 mm receipt with its QR code and drawer pulse. */
export function timeEncodeReceipt(runs = 50): number {
  const sale = benchSale(40);
  return median(() => encodeReceipt(sale, seller, { paperWidth: 80, openDrawer: true }), runs);
}

/** Median milliseconds to render and wrap a 100-line invoice with the built-in settings and its eTIMS block. */
export function timeRenderInvoice(runs = 30): number {
  const sale = benchSale(100);
  return median(() => wrapDocument(renderTemplate('invoice', sale, seller, null), 'Invoice'), runs);
}
