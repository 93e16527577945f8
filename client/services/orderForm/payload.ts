// What the order form sends: the order body shared by create and draft save, the local sale when the
// service cannot be reached, and the provisional receipt printed for it.
import { round2 } from '../money';
import type { ReceiptRecord } from '../printer';
import type { OfflineOrderInput, OfflineOrderResult } from '../sync';
import { formTotals, lineDiscount, readAmount, type OrderForm } from './form';

export type SubmitKind = 'paid' | 'invoice' | 'draft';

export interface OrderPayloadItem {
  product_id: string;
  variant_id?: string;
  title: string;
  variant_name: string;
  image: string;
  price: number;
  quantity: number;
  discount: number;
  taxable: false;
  physical: true;
}

export interface OrderPayload extends Record<string, unknown> {
  items: OrderPayloadItem[];
  customer: { name: string; email: string; phone: string };
  shipping_address: { address: string; city: string; country: string };
  notes: string;
  tags: string[];
  currency: 'KES';
  tax_id: string;
  discount: { type: 'amount' | 'percent'; value: number; amount: number };
  shipping: { amount: number };
  location_id?: string;
  payment_due_later?: boolean;
  status?: 'draft';
}

/** The buyer's PIN as every payload carries it. */
export function payloadPin(pin: string): string {
  return pin.trim().toUpperCase();
}

export function orderPayload(form: OrderForm, kind: SubmitKind): OrderPayload {
  const totals = formTotals(form);
  const body: OrderPayload = {
    items: form.lines.map((l) => {
      const item: OrderPayloadItem = {
        product_id: l.product_id,
        title: l.title,
        variant_name: l.variant ?? '',
        image: l.image ?? '',
        price: l.price,
        quantity: l.quantity,
        discount: round2(lineDiscount(l)),
        taxable: false,
        physical: true,
      };
      if (l.variant_id) item.variant_id = l.variant_id;
      return item;
    }),
    customer: { ...form.customer },
    shipping_address: {
      address: form.address.line,
      city: form.address.city,
      country: form.address.country || 'Kenya',
    },
    notes: form.notes,
    tags: [...form.tags],
    currency: 'KES',
    tax_id: payloadPin(form.kraPin),
    discount: {
      type: form.discountMode,
      value: readAmount(form.discountText),
      amount: totals.totalDiscount,
    },
    shipping: { amount: totals.shipping },
  };
  if (form.location) body.location_id = form.location.id;
  if (kind === 'draft') body.status = 'draft';
  else body.payment_due_later = kind === 'invoice';
  return body;
}

/** The created order's id and number: from the answer's `order`, else the answer itself. */
export function createdOrder(reply: unknown): { id: string; number: string } {
  const r = (reply && typeof reply === 'object' ? reply : {}) as Record<string, unknown>;
  const order = (r.order && typeof r.order === 'object' ? r.order : {}) as Record<string, unknown>;
  const text = (v: unknown) => (typeof v === 'string' || typeof v === 'number' ? String(v) : '');
  return {
    id: text(order._id) || text(r._id),
    number: text(order.order_number) || text(r.order_number),
  };
}

/**
 * The local sale. `clientUuid` is the key of a create request that got no answer: recording the sale
 * under it lets the service recognise the same sale if that request did arrive.
 */
export function offlineOrderInput(form: OrderForm, sellerId: string, clientUuid?: string): OfflineOrderInput {
  const totals = formTotals(form);
  const input: OfflineOrderInput = {
    sellerId,
    items: form.lines.map((l) => {
      const item: OfflineOrderInput['items'][number] = {
        product_id: l.product_id,
        title: l.title,
        variant_name: l.variant ?? '',
        image: l.image ?? '',
        price: l.price,
        quantity: l.quantity,
        discount: round2(lineDiscount(l)),
      };
      if (l.variant_id) item.variant_id = l.variant_id;
      return item;
    }),
    customer: { ...form.customer },
    discountAmount: totals.totalDiscount,
    shippingAmount: totals.shipping,
    notes: form.notes,
  };
  if (form.location) {
    input.locationId = form.location.id;
    input.locationName = form.location.name;
  }
  if (clientUuid) input.clientUuid = clientUuid;
  return input;
}

/** The provisional receipt of a sale recorded on the device, until the service fiscalises it. */
export type ProvisionalReceipt = ReceiptRecord & { status: string; etims_sync_status: string };

export function provisionalReceipt(
  form: OrderForm,
  sale: OfflineOrderResult,
  createdAt: string,
): ProvisionalReceipt {
  const totals = formTotals(form);
  return {
    _id: sale.orderId,
    order_number: sale.orderNumber,
    status: 'delivered',
    currency: 'KES',
    total: sale.total,
    subtotal: totals.subtotal,
    shipping_cost: totals.shipping,
    discount: totals.totalDiscount,
    tax: 0,
    items: form.lines.map((l) => ({
      title: l.title,
      variant_title: l.variant ?? '',
      quantity: l.quantity,
      price: l.price,
    })),
    customer: { first_name: form.customer.name, email: form.customer.email, phone: form.customer.phone },
    payment: { status: 'paid', method: 'cash' },
    etims_sync_status: 'pending',
    client_uuid: sale.clientUuid,
    created_at: createdAt,
  };
}
