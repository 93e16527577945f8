// A sale as the sheet records it: the snapshot of the cart it was made for, which of the four ways
// records it, and the request bodies and offline order built from that snapshot (never from the
// cart on screen, which may have changed since a prompt or a checkout was started).
import type { OfflineOrderInput } from '../sync';
import type { TillLocation } from '../till/branch';
import type { CartLine, SaleCustomer } from '../till/cart';
import type { SaleDiscount } from '../money';
import {
  discountFields,
  serviceCustomer,
  serviceItems,
  tenderAmounts,
  type TenderAmounts,
  type TenderMethod,
  type TenderSeller,
} from './amounts';

/** The result every way of recording a sale produces. */
export interface CompletedSale {
  /** The sale's client id (offline orders and direct sales), else empty. */
  clientUuid: string;
  orderId: string;
  /** An "OFF-" number for a sale recorded on the device. */
  orderNumber: string;
  /** Public receipt address, or empty when none is known. */
  receiptUrl: string;
  /** Amount paid, in shillings. */
  total: number;
}

export interface SaleSnapshot {
  lines: CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
  location: TillLocation | null;
  /** The buyer's KRA PIN when the B2B box is ticked, else empty. */
  taxId: string;
  /** The promoter code when its box is ticked, else empty. */
  promoterCode: string;
  amounts: TenderAmounts;
  tillSessionId?: string;
}

export interface SnapshotInput {
  lines: readonly CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
  location: TillLocation | null;
  taxId: string;
  promoterCode: string;
  seller: TenderSeller | null;
  tillSessionId?: string | null;
}

export function takeSnapshot(input: SnapshotInput): SaleSnapshot {
  return {
    lines: input.lines.map((l) => ({ ...l })),
    customer: input.customer ? { ...input.customer } : null,
    discount: { ...input.discount },
    note: input.note,
    location: input.location ? { ...input.location } : null,
    taxId: input.taxId,
    promoterCode: input.promoterCode,
    amounts: tenderAmounts(input.lines, input.discount, input.seller),
    ...(input.tillSessionId ? { tillSessionId: input.tillSessionId } : {}),
  };
}

/** JSON with object keys in sorted order, so equal values give equal text. */
export function stableJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(stableJson).join(',')}]`;
  if (value !== null && typeof value === 'object') {
    const entries = Object.entries(value as Record<string, unknown>)
      .filter(([, v]) => v !== undefined)
      .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
    return `{${entries.map(([k, v]) => `${JSON.stringify(k)}:${stableJson(v)}`).join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

/** Two snapshots of the same cart and sale attributes sign alike. */
export function snapshotSignature(s: SaleSnapshot): string {
  return stableJson({
    lines: s.lines.map((l) => [l.key, l.price, l.quantity]),
    customer: s.customer,
    discount: s.discount,
    note: s.note,
    location: s.location?.id ?? '',
    taxId: s.taxId,
    promoterCode: s.promoterCode,
  });
}

export type Recording = 'offline' | 'sale' | 'mpesa-prompt' | 'card-checkout';

/**
 * How a sale is recorded. Cash, and M-Pesa taken from the customer's SMS while offline, go on the
 * device first unless they carry a KRA PIN or a promoter code, which only the service can take.
 */
export function recordingFor(
  method: TenderMethod,
  online: boolean,
  attrs: { taxId: string; promoterCode: string },
): Recording {
  if (method === 'card') return 'card-checkout';
  if (method === 'mpesa' && online) return 'mpesa-prompt';
  return attrs.taxId || attrs.promoterCode ? 'sale' : 'offline';
}

export const OFFLINE_PIN_REFUSAL =
  'Business (B2B) sales with a KRA PIN need a live connection for eTIMS buyer validation. Reconnect and try again.';
export const OFFLINE_PROMOTER_REFUSAL =
  'Sales with a promoter code need a live connection so the commission is recorded. Reconnect, or remove the code.';

/** Why a sale cannot be recorded right now, or null. */
export function offlineRefusal(
  online: boolean,
  attrs: { taxId: string; promoterCode: string },
): string | null {
  if (online) return null;
  if (attrs.taxId) return OFFLINE_PIN_REFUSAL;
  if (attrs.promoterCode) return OFFLINE_PROMOTER_REFUSAL;
  return null;
}

/** Fields every sale request carries; `tax_id` is added by each request as it needs. */
function commonFields(s: SaleSnapshot): Record<string, unknown> {
  const body: Record<string, unknown> = {
    items: serviceItems(s.lines),
    discount: s.amounts.discount,
    ...discountFields(s.discount),
    notes: s.note,
  };
  const customer = serviceCustomer(s.customer);
  if (customer) body.customer = customer;
  if (s.location?.id) body.location_id = s.location.id;
  if (s.promoterCode) body.promoter_code = s.promoterCode;
  if (s.tillSessionId) body.till_session_id = s.tillSessionId;
  return body;
}

export function saleBody(s: SaleSnapshot, method: 'cash' | 'mpesa'): Record<string, unknown> {
  return { ...commonFields(s), tax_id: s.taxId, payment_method: method };
}

export function mpesaCheckoutBody(s: SaleSnapshot, phone: string): Record<string, unknown> {
  return { ...commonFields(s), ...(s.taxId ? { tax_id: s.taxId } : {}), phone };
}

export function cardCheckoutBody(s: SaleSnapshot): Record<string, unknown> {
  return { ...commonFields(s), ...(s.taxId ? { tax_id: s.taxId } : {}), method: 'card' };
}

export function offlineOrderInput(
  s: SaleSnapshot,
  sellerId: string,
  method: 'cash' | 'mpesa',
  currency?: string | null,
): OfflineOrderInput {
  const percent = s.discount.mode === 'percent';
  const input: OfflineOrderInput = {
    sellerId,
    items: s.lines.map((l) => ({
      product_id: l.product_id,
      title: l.title,
      ...(l.variant_id ? { variant_id: l.variant_id } : {}),
      ...(l.variant_name ? { variant_name: l.variant_name } : {}),
      ...(l.image ? { image: l.image } : {}),
      price: l.price,
      quantity: l.quantity,
    })),
    discountAmount: s.amounts.discount,
    discountType: percent ? 'percentage' : 'amount',
    discountValue: percent ? Math.min(100, Math.max(0, s.discount.value || 0)) : s.amounts.discount,
    serviceFeeAmount: 0,
    serviceFeeRate: 0,
    notes: s.note,
    paymentMethod: method,
  };
  if (s.customer)
    input.customer = { name: s.customer.name, email: s.customer.email ?? '', phone: s.customer.phone ?? '' };
  if (currency) input.currency = currency;
  if (s.location) {
    input.locationId = s.location.id;
    input.locationName = s.location.name;
  }
  if (s.tillSessionId) input.tillSessionId = s.tillSessionId;
  return input;
}
