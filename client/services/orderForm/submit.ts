// Ending the order form: the checks before anything is sent, when the order goes to the service or
// is recorded on the device, and the requests themselves. Creating an order carries a key tied to
// its body, so a request whose answer was lost is sent again under the same key and never makes two.
import type { OfflineOrderInput, OfflineOrderResult } from '../sync';
import { canSellOffline, isNetworkError, mintId } from '../sync';
import { failureText, keyForBody, type SaleKey } from '../tender/held';
import { KRA_PIN_PATTERN, type OrderForm } from './form';
import {
  createdOrder,
  offlineOrderInput,
  orderPayload,
  payloadPin,
  provisionalReceipt,
  type OrderPayload,
  type ProvisionalReceipt,
  type SubmitKind,
} from './payload';

export const TEXT = {
  noItems: 'No items',
  noItemsOrder: 'Add at least one product or custom item.',
  noItemsDraft: 'Add at least one product to save as draft.',
  emailRequired: 'Email required',
  emailRequiredText: 'Please add a customer email to send an invoice.',
  invalidPin: 'Invalid KRA PIN',
  invalidPinText:
    'Enter a valid KRA PIN for the business buyer (Business PINs start with P, e.g. P051234567X), or uncheck "This is a business purchase".',
  pinNeedsConnection:
    'Business (B2B) sales with a KRA PIN need a live connection for eTIMS buyer validation. Reconnect and try again.',
  askOffline:
    "No connection - the sale could not reach the server.\n\nSave it offline? It will sync and get its KRA receipt automatically once you're back online.",
  held: 'The connection dropped before the service answered. Try again to send the same order; it will not be recorded twice.',
  fallback: 'Something went wrong',
  offlineFailed: 'Could not save offline sale',
  saved: 'Saved',
  savedDraft: 'Order saved as draft.',
  error: 'Error',
} as const;

export const paidNotice = (n: string) => `Order ${n} created & marked as paid`;
export const invoiceNotice = (n: string) => `Order ${n} created — invoice sent`;
export const offlineNotice = (n: string) =>
  `Sale ${n} saved offline - will sync & fiscalize when back online`;

export interface Refusal {
  title: string;
  message: string;
}

/** The checks before an order or a draft is sent; null when it may go. */
export function checkSubmit(form: OrderForm, kind: SubmitKind): Refusal | null {
  if (form.lines.length === 0)
    return { title: TEXT.noItems, message: kind === 'draft' ? TEXT.noItemsDraft : TEXT.noItemsOrder };
  if (kind === 'draft') return null;
  if (kind === 'invoice' && form.customer.email.trim() === '')
    return { title: TEXT.emailRequired, message: TEXT.emailRequiredText };
  if (form.b2b && !KRA_PIN_PATTERN.test(payloadPin(form.kraPin)))
    return { title: TEXT.invalidPin, message: TEXT.invalidPinText };
  return null;
}

export type Route = 'service' | 'device' | 'needs-connection';

/**
 * Where an order goes. Only a paid order is ever recorded on the device, and never one with a
 * typed PIN (eTIMS checks the buyer live), ticked business box or not. An invoice always goes to
 * the service, and fails there like any other failure when it cannot be reached.
 */
export function routeFor(kind: SubmitKind, online: boolean, pin: string): Route {
  if (kind !== 'paid' || online) return 'service';
  return canSellOffline({ buyerKraPin: pin }) ? 'device' : 'needs-connection';
}

/** After a create failed: whether to offer recording the sale on the device. */
export function offerDevice(kind: SubmitKind, err: unknown, pin: string): boolean {
  return kind === 'paid' && isNetworkError(err) && canSellOffline({ buyerKraPin: pin });
}

/** A create request whose answer never came: sent again only as it was, under its key. */
export interface HeldCreate {
  kind: 'paid' | 'invoice';
  body: OrderPayload;
  key: SaleKey;
  /** The PIN of the form it was made from, for the offline question. */
  pin: string;
}

export interface SubmitDeps {
  create(body: Record<string, unknown>): Promise<{ data: unknown }>;
  updateDraft(id: string, body: Record<string, unknown>): Promise<{ data: unknown }>;
  sendInvoice(id: string): Promise<unknown>;
  createOfflineOrder(input: OfflineOrderInput): Promise<OfflineOrderResult>;
  mintKey?: () => string;
}

export type CreateOutcome =
  | { kind: 'created'; id: string; number: string; notice: string }
  | { kind: 'held'; held: HeldCreate; offerDevice: boolean }
  | { kind: 'failed'; message: string };

/** A new create request for the form, keeping the key of an unanswered one with the same body. */
export function createRequest(
  form: OrderForm,
  kind: 'paid' | 'invoice',
  previous: HeldCreate | null,
): HeldCreate {
  const body = orderPayload(form, kind);
  const key = keyForBody(previous?.key ?? null, body, () => mintId());
  return { kind, body, key, pin: form.kraPin };
}

export async function sendCreate(req: HeldCreate, deps: SubmitDeps): Promise<CreateOutcome> {
  let reply: unknown;
  try {
    reply = (await deps.create({ ...req.body, client_uuid: req.key.key })).data;
  } catch (err) {
    if (isNetworkError(err))
      return { kind: 'held', held: req, offerDevice: offerDevice(req.kind, err, req.pin) };
    return { kind: 'failed', message: failureText(err, TEXT.fallback) };
  }
  const { id, number } = createdOrder(reply);
  if (req.kind === 'invoice') {
    // The order stands whether or not the e-mail went; the invoice can be sent again from the order.
    try {
      await deps.sendInvoice(id);
    } catch {
      // Ignored on purpose.
    }
  }
  return {
    kind: 'created',
    id,
    number,
    notice: req.kind === 'paid' ? paidNotice(number) : invoiceNotice(number),
  };
}

export type OfflineOutcome =
  | { kind: 'saved'; notice: string; receipt: ProvisionalReceipt; sale: OfflineOrderResult }
  | { kind: 'failed'; message: string };

export async function saveOnDevice(
  form: OrderForm,
  sellerId: string,
  deps: Pick<SubmitDeps, 'createOfflineOrder'>,
  held: HeldCreate | null,
  now: () => Date = () => new Date(),
): Promise<OfflineOutcome> {
  try {
    const sale = await deps.createOfflineOrder(offlineOrderInput(form, sellerId, held?.key.key));
    return {
      kind: 'saved',
      notice: offlineNotice(sale.orderNumber),
      receipt: provisionalReceipt(form, sale, now().toISOString()),
      sale,
    };
  } catch (err) {
    const message = (err as { message?: unknown } | null)?.message;
    return { kind: 'failed', message: typeof message === 'string' && message ? message : TEXT.offlineFailed };
  }
}

export type DraftOutcome = { kind: 'saved' } | { kind: 'failed'; message: string };

export async function saveDraft(form: OrderForm, deps: SubmitDeps): Promise<DraftOutcome> {
  const body = orderPayload(form, 'draft');
  try {
    if (form.draftId) await deps.updateDraft(form.draftId, body);
    else await deps.create(body);
    return { kind: 'saved' };
  } catch (err) {
    return { kind: 'failed', message: failureText(err, TEXT.fallback) };
  }
}
