// The order detail's rules: reading the reply, the local stand-in, the actions offered, the cards'
// contents. Pure: the screen renders what these return.
import type { Order, OrderAddress, OrderLine } from '../records/order';
import { plain2 } from './format';
import { etimsBadge, isCancelled, unitCount, type BadgeSpec } from './labels';
import { openableUrl } from './links';

/** `get` answers the order itself, or an object holding it in `order`. */
export function orderFromReply(data: unknown): Order | null {
  if (typeof data !== 'object' || data === null) return null;
  const inner = (data as { order?: unknown }).order;
  const candidate = typeof inner === 'object' && inner !== null ? inner : data;
  return typeof (candidate as { _id?: unknown })._id === 'string' ? (candidate as Order) : null;
}

export type LoadFailure = { kind: 'local'; order: Order } | { kind: 'gone' } | { kind: 'error' };

/**
 * What the detail shows when `get` failed. A 404 is believed unless the local row is a sale the service
 * cannot know under this id yet: still queued on this device, or opened by its `client_uuid`. Any other
 * failure shows the local row when there is one.
 */
export function loadFailure(
  id: string,
  status: number | null,
  localRows: readonly Order[],
  queuedIds: ReadonlySet<string>,
): LoadFailure {
  const local = localRows.find((o) => o._id === id || o.client_uuid === id);
  if (status === 404) {
    if (local && (queuedIds.has(local._id) || (local.client_uuid === id && local._id !== id))) {
      return { kind: 'local', order: local };
    }
    return { kind: 'gone' };
  }
  return local ? { kind: 'local', order: local } : { kind: 'error' };
}

const RETRYABLE = new Set(['skipped', 'failed', 'failed_permanent']);

export interface OfferedActions {
  markPaid: boolean;
  fulfil: boolean;
  cancel: boolean;
  archive: boolean;
  unarchive: boolean;
  shippingQuote: boolean;
  quoteCard: boolean;
  retryEtims: boolean;
  invoice: boolean;
  payLink: string | null;
}

export function offeredActions(o: Order): OfferedActions {
  const cancelled = isCancelled(o);
  const paid = o.payment?.status === 'paid';
  const payLink = openableUrl(o.pay_url);
  const awaitingQuote = o.status === 'awaiting_shipping_quote';
  return {
    markPaid: !paid,
    fulfil: !cancelled && o.fulfillment_status !== 'fulfilled',
    cancel: !cancelled,
    archive: o.archived !== true,
    unarchive: o.archived === true,
    shippingQuote: awaitingQuote && !o.pay_url,
    quoteCard: awaitingQuote || Boolean(o.pay_url),
    retryEtims: RETRYABLE.has(o.etims_sync_status ?? ''),
    invoice:
      !o.invoice_id && !paid && o.payment?.status !== 'cancelled' && !cancelled && o.status !== 'refunded',
    payLink,
  };
}

/** A shipping fee typed in shillings: a number of 0 or more, else null. */
export function parseShippingQuote(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const value = Number(trimmed);
  return Number.isFinite(value) && value >= 0 ? value : null;
}

export function tagsFromText(text: string): string[] {
  return text
    .split(',')
    .map((t) => t.trim())
    .filter((t) => t !== '');
}

export interface PaymentRow {
  label: string;
  detail?: string;
  amount: number;
  negative?: boolean;
}

const positive = (n: number | undefined): n is number => typeof n === 'number' && Number.isFinite(n) && n > 0;

const lineTotal = (l: OrderLine) => (l.price ?? 0) * (l.quantity ?? 0);

/** The payment card's rows before the total; each amount shows only when above 0. */
export function paymentRows(o: Order): PaymentRow[] {
  const rows: PaymentRow[] = [];
  const units = unitCount(o);
  const subtotal =
    typeof o.subtotal === 'number' ? o.subtotal : (o.items ?? []).reduce((s, l) => s + lineTotal(l), 0);
  rows.push({ label: 'Subtotal', detail: `${units} items`, amount: subtotal });
  if (positive(o.discount)) rows.push({ label: 'Discount', amount: o.discount, negative: true });
  if (positive(o.shipping_cost)) rows.push({ label: 'Shipping', amount: o.shipping_cost });
  if (positive(o.tax))
    rows.push({ label: 'Tax', amount: o.tax, ...(positive(o.tax_rate) ? { detail: `${o.tax_rate}%` } : {}) });
  if (positive(o.service_fee))
    rows.push({
      label: 'Transaction fee',
      amount: o.service_fee,
      ...(positive(o.service_fee_rate) ? { detail: `${(100 * o.service_fee_rate).toFixed(1)}%` } : {}),
    });
  if (positive(o.tip)) rows.push({ label: 'Tip', amount: o.tip });
  return rows;
}

export interface ItemSections {
  unfulfilled: OrderLine[];
  fulfilled: OrderLine[];
  cancelled: OrderLine[];
}

export function itemSections(o: Order): ItemSections {
  const lines = o.items ?? [];
  if (isCancelled(o)) return { unfulfilled: [], fulfilled: [], cancelled: lines };
  if (o.fulfillment_status === 'fulfilled') return { unfulfilled: [], fulfilled: lines, cancelled: [] };
  return {
    unfulfilled: lines.filter((l) => !l.fulfilled),
    fulfilled: lines.filter((l) => l.fulfilled),
    cancelled: [],
  };
}

export function lineImage(l: OrderLine): string | null {
  const raw = typeof l.image === 'string' ? l.image : l.image?.url;
  return openableUrl(raw);
}

export type EtimsKind = 'synced' | 'pending' | 'skipped' | 'failed' | 'failed_permanent' | 'none';

export interface EtimsView {
  kind: EtimsKind;
  badge: BadgeSpec | null;
  lines: string[];
  cuNumber?: string;
  invoiceNumber?: string;
  /** The verification address, only when it may be opened. */
  verifyUrl: string | null;
  retry: boolean;
}

export function etimsView(o: Order): EtimsView {
  const status = o.etims_sync_status;
  const badge = etimsBadge(o, 'detail');
  const base = { badge, verifyUrl: null, retry: false };
  switch (status) {
    case 'synced':
      return {
        ...base,
        kind: 'synced',
        lines: [],
        cuNumber: o.etims_cu_number ?? '',
        invoiceNumber: o.etims_invoice_number ?? '',
        verifyUrl: openableUrl(o.etims_qr_url),
      };
    case 'pending':
      return {
        ...base,
        kind: 'pending',
        lines: ['Your receipt is being processed by KRA. This usually takes a few seconds.'],
      };
    case 'skipped':
      return {
        ...base,
        kind: 'skipped',
        retry: true,
        lines: [
          o.etims_last_error
            ? `eTIMS submission was skipped: ${o.etims_last_error}`
            : 'eTIMS submission was skipped for this order.',
        ],
      };
    case 'failed':
    case 'failed_permanent':
      return {
        ...base,
        kind: status,
        retry: true,
        lines: [
          o.etims_last_error || 'KRA could not process this receipt.',
          status === 'failed'
            ? 'We will retry automatically. You can also retry now.'
            : 'Automatic retries have stopped. Fix the issue, then retry.',
        ],
      };
    default:
      return { ...base, kind: 'none', lines: ['eTIMS status will appear here once available.'] };
  }
}

/** Address lines: line 1, line 2, "city, state, postal code", country. */
export function addressLines(a: OrderAddress | undefined): string[] {
  if (!a) return [];
  const place = [a.city, a.state ?? a.province, a.postal_code ?? a.zip].filter(Boolean).join(', ');
  return [a.address_line_1 ?? a.address1, a.address_line_2 ?? a.address2, place, a.country].filter(
    (l): l is string => typeof l === 'string' && l.trim() !== '',
  );
}

export function addressName(a: OrderAddress | undefined): string {
  if (!a) return '';
  return a.full_name?.trim() || [a.first_name, a.last_name].filter(Boolean).join(' ');
}

const ADDRESS_FIELDS: (keyof OrderAddress)[] = [
  'full_name',
  'first_name',
  'last_name',
  'address_line_1',
  'address1',
  'address_line_2',
  'address2',
  'city',
  'state',
  'province',
  'postal_code',
  'zip',
  'country',
  'phone',
];

export function billingSameAsShipping(o: Order): boolean {
  const b = o.billing_address;
  if (!b) return true;
  const s = o.shipping_address ?? {};
  return ADDRESS_FIELDS.every((k) => (b[k] ?? '') === (s[k] ?? ''));
}

export function contactOf(o: Order): { email: string; phone: string } {
  return {
    email: o.customer?.email || o.shipping_address?.email || '',
    phone: o.customer?.phone || o.shipping_address?.phone || '',
  };
}

/** The pay-link message sent by WhatsApp. */
export function payLinkMessage(o: Order, payUrl: string): string {
  const a = o.shipping_address;
  const name = (a?.first_name || a?.full_name?.trim().split(/\s+/)[0] || '').trim();
  const greeting = name ? `Hi ${name}` : 'Hi';
  return `${greeting}, your order ${o.order_number ?? ''} is ready for payment. Total: KES ${plain2(o.total)}. Pay securely here: ${payUrl}`;
}

/** The path and parameters of "Invoice this order". The service keeps the buyer on the order's customer. */
export function invoicePath(o: Order): string {
  const buyer = o.user_id ?? o.customer?._id ?? '';
  const params = new URLSearchParams({ prefill_order: o._id, prefill_buyer: buyer });
  return `/tools/invoices/new?${params.toString()}`;
}
