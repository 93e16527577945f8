// Returns at the till: what of a sale may still come back, the refund each returned line is owed
// (its share of the sale's discount taken off), and the refund record that goes to the service.
// Pure; the order, its earlier refunds, the ids and the clock come in.
import { round2 } from '../money';
import type { Order, Refund, RefundLine, RefundMethod } from '../records';

export const REFUND_METHODS: readonly { value: RefundMethod; label: string }[] = [
  { value: 'cash', label: 'Cash from the drawer' },
  { value: 'mpesa', label: 'M-Pesa reversal' },
  { value: 'store_credit', label: 'Store credit' },
];

export const RETURN_TEXT = {
  nothing: 'Choose what comes back',
  mpesaOffline: 'An M-Pesa reversal needs the network. Refund in cash or store credit, or reconnect.',
  mpesaReference: 'Enter the reference of the M-Pesa reversal',
  noCustomer: 'Store credit needs a customer on the sale',
  notPaid: 'Only a paid sale can be refunded',
  notFound: 'No sale with that receipt number on this till',
} as const;

export function tooManyText(title: string, left: number): string {
  return left === 0
    ? `${title} was already returned in full`
    : `Only ${left} of ${title} can still be returned`;
}

export interface ReturnableLine {
  key: string;
  title: string;
  variantName: string;
  price: number;
  sold: number;
  returned: number;
  left: number;
  productId?: string;
  variantId?: string;
}

const lineKey = (line: { _id?: string }, index: number): string => line._id || `#${index}`;

function num(n: unknown): number {
  return typeof n === 'number' && Number.isFinite(n) ? n : 0;
}

/** The refunds of one sale, without deleted ones. */
export function refundsOf(orderId: string, refunds: readonly Refund[]): Refund[] {
  return refunds.filter((r) => r.order_id === orderId && !r.deleted_at);
}

/** Each line of a sale with what was sold, already returned and still returnable. */
export function returnableLines(order: Order, refunds: readonly Refund[]): ReturnableLine[] {
  const earlier = refundsOf(order._id, refunds);
  return (order.items ?? []).map((item, i) => {
    const key = lineKey(item, i);
    const returned = earlier.reduce(
      (sum, r) =>
        sum + (r.items ?? []).filter((l) => l.line_key === key).reduce((s, l) => s + num(l.quantity), 0),
      0,
    );
    const sold = num(item.quantity);
    return {
      key,
      title: item.title || 'Item',
      variantName: item.variant_name || '',
      price: num(item.price),
      sold,
      returned,
      left: Math.max(0, sold - returned),
      ...(item.product_id ? { productId: item.product_id } : {}),
      ...(item.variant_id ? { variantId: item.variant_id } : {}),
    };
  });
}

/** What is left of the sale's goods after its discount: each line is refunded at that rate. */
function netRate(order: Order): number {
  const subtotal = num(order.subtotal);
  if (subtotal <= 0) return 1;
  return Math.min(1, Math.max(0, (subtotal - num(order.discount)) / subtotal));
}

export type ReturnCheck = { ok: true; lines: RefundLine[]; amount: number } | { ok: false; error: string };

/** Checks the quantities asked back against what is left and prices the refund. */
export function checkReturn(
  order: Order,
  refunds: readonly Refund[],
  asked: Readonly<Record<string, number>>,
): ReturnCheck {
  if (order.payment?.status !== 'paid') return { ok: false, error: RETURN_TEXT.notPaid };
  const rate = netRate(order);
  const lines: RefundLine[] = [];
  for (const line of returnableLines(order, refunds)) {
    const q = asked[line.key] ?? 0;
    if (q === 0) continue;
    if (!(q > 0) || q > line.left) return { ok: false, error: tooManyText(line.title, line.left) };
    lines.push({
      line_key: line.key,
      ...(line.productId ? { product_id: line.productId } : {}),
      ...(line.variantId ? { variant_id: line.variantId } : {}),
      title: line.title,
      ...(line.variantName ? { variant_name: line.variantName } : {}),
      quantity: q,
      price: line.price,
      amount: round2(line.price * q * rate),
    });
  }
  if (lines.length === 0) return { ok: false, error: RETURN_TEXT.nothing };
  // Never more back than was paid for the goods, whatever rounding did to earlier refunds.
  const paidForGoods = round2(num(order.total) - num(order.service_fee) - num(order.shipping_cost));
  const before = refundsOf(order._id, refunds).reduce((s, r) => s + num(r.amount), 0);
  const amount = round2(
    Math.min(
      lines.reduce((s, l) => s + l.amount, 0),
      Math.max(0, paidForGoods - before),
    ),
  );
  return { ok: true, lines, amount };
}

/** Why the refund cannot go this way now, or null. */
export function methodProblem(
  method: RefundMethod,
  ctx: { online: boolean; reference: string; customerId: string | null },
): string | null {
  if (method === 'mpesa' && !ctx.online) return RETURN_TEXT.mpesaOffline;
  if (method === 'mpesa' && !ctx.reference.trim()) return RETURN_TEXT.mpesaReference;
  if (method === 'store_credit' && !ctx.customerId) return RETURN_TEXT.noCustomer;
  return null;
}

export interface RefundInput {
  /** The row id (a record id) and the client key the refund is kept once under. */
  id: string;
  key: string;
  order: Order;
  lines: RefundLine[];
  amount: number;
  method: RefundMethod;
  reference: string;
  reason: string;
  tillSessionId: string | null;
  locationId: string | null;
  now: Date;
}

export function buildRefund(input: RefundInput): Refund {
  const at = input.now.toISOString();
  const customerId = input.order.customer?._id;
  return {
    _id: input.id,
    client_uuid: input.key,
    order_id: input.order._id,
    order_number: input.order.order_number ?? '',
    items: input.lines.map((l) => ({ ...l })),
    amount: input.amount,
    method: input.method,
    ...(input.reference.trim() ? { reference: input.reference.trim() } : {}),
    ...(customerId ? { customer_id: customerId } : {}),
    ...((input.locationId ?? input.order.location_id)
      ? { location_id: input.locationId ?? input.order.location_id }
      : {}),
    ...(input.tillSessionId ? { till_session_id: input.tillSessionId } : {}),
    ...(input.reason.trim() ? { reason: input.reason.trim() } : {}),
    credit_note_status: 'pending',
    created_at: at,
    updated_at: at,
  };
}

export type RefundState = 'refunded' | 'partially_refunded' | null;

/**
 * "Refunded" once every unit came back, "Partially refunded" before. The refunds on the device
 * (queued ones too) decide; without any, the service's word on the order.
 */
export function refundState(order: Order, refunds: readonly Refund[]): RefundState {
  if (refundsOf(order._id, refunds).length === 0)
    return order.refund_status === 'refunded' || order.refund_status === 'partially_refunded'
      ? order.refund_status
      : null;
  return returnableLines(order, refunds).every((l) => l.left === 0) ? 'refunded' : 'partially_refunded';
}

export function refundStateLabel(state: RefundState): string {
  return state === 'refunded' ? 'Refunded' : state === 'partially_refunded' ? 'Partially refunded' : '';
}

/** A sale by its receipt number as printed, typed, or read from the receipt's QR code. */
export function findSale(orders: readonly Order[], text: string): Order | null {
  const t = text.trim();
  if (!t) return null;
  // The QR code holds the receipt address, whose last part is the sale's client key.
  const fromUrl = /\/r\/([^/?#]+)/.exec(t)?.[1];
  const key = fromUrl ? decodeURIComponent(fromUrl) : null;
  const needle = t.toUpperCase();
  return (
    orders.find(
      (o) =>
        !o.deleted_at &&
        ((key !== null && o.client_uuid === key) ||
          [o.order_number, o.offline_number, o.offline_order_number].some(
            (n) => typeof n === 'string' && n.toUpperCase() === needle,
          )),
    ) ?? null
  );
}
