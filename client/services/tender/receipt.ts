// The record the receipt printer gets for a completed sale: the sale's own row of the local orders
// table when it has its lines, else a record built from the snapshot the sale was made for.
import { round2 } from '../money';
import type { ReceiptRecord } from '../printer';
import type { TenderMethod } from './amounts';
import type { CompletedSale, SaleSnapshot } from './sale';

export interface ReceiptInput {
  sale: CompletedSale;
  snapshot: SaleSnapshot;
  method: TenderMethod | null;
  /** The order number shown on the success screen. */
  orderNumber: string;
  currency?: string | null;
  mpesaReceipt?: string;
  now: Date;
}

/** The local row as a receipt, each item's variant title falling back to its variant name. */
export function receiptFromOrderRow(row: ReceiptRecord | null | undefined): ReceiptRecord | null {
  if (!row || !Array.isArray(row.items)) return null;
  return {
    ...row,
    items: row.items.map((item) => ({
      ...item,
      variant_title: item.variant_title || item.variant_name || null,
    })),
  };
}

/** A built receipt: its eTIMS receipt is still to come. */
export type TenderReceipt = ReceiptRecord & { etims_sync_status: 'pending' };

export function buildReceiptRecord(input: ReceiptInput): TenderReceipt {
  const { sale, snapshot } = input;
  const { gross, discount } = snapshot.amounts;
  const record: TenderReceipt = {
    _id: sale.orderId,
    order_number: input.orderNumber,
    currency: input.currency || 'KES',
    subtotal: gross,
    discount,
    service_fee: Math.max(0, round2(sale.total - (gross - discount))),
    total: sale.total,
    items: snapshot.lines.map((l) => ({
      title: l.title,
      variant_title: l.variant_name ?? null,
      quantity: l.quantity,
      price: l.price,
    })),
    shipping_address: { full_name: snapshot.customer?.name || 'Walk-in customer' },
    payment: { status: 'paid', method: input.method ?? 'cash' },
    notes: input.mpesaReceipt ? `M-Pesa ${input.mpesaReceipt}` : snapshot.note,
    etims_sync_status: 'pending',
    created_at: input.now.toISOString(),
  };
  if (snapshot.customer) record.customer = { first_name: snapshot.customer.name };
  if (sale.clientUuid) record.client_uuid = sale.clientUuid;
  return record;
}
