// The invoice operations the screens use, with the replies parsed, and the keys that make a create,
// a send or a reminder safe to retry: a key stays until the service answers, so a retry after a
// lost answer is the same request and never makes a second invoice or a second e-mail.
import { errorMessage, invoiceAPI } from '../api';
import { isNetworkError } from '../sync';
import { mintObjectIdHex } from '../sync/ids';
import type { InvoiceTab } from './format';
import {
  parseInvoice,
  parseInvoiceList,
  parsePickedCustomers,
  parseUnbilledOrders,
  type Invoice,
  type InvoiceList,
  type PickedCustomer,
  type UnbilledOrder,
} from './records';

export async function listInvoices(tab: InvoiceTab, q: string): Promise<InvoiceList> {
  const query: Record<string, string | number> = { limit: 50 };
  if (tab !== 'all') query.status = tab;
  if (q) query.q = q;
  return parseInvoiceList((await invoiceAPI.list(query)).data);
}

export async function getInvoice(id: string): Promise<Invoice> {
  return parseInvoice((await invoiceAPI.get(id)).data);
}

export async function searchCustomers(q: string): Promise<PickedCustomer[]> {
  return parsePickedCustomers((await invoiceAPI.searchCustomers(q || undefined)).data);
}

export async function unbilledOrders(customerId: string): Promise<UnbilledOrder[]> {
  return parseUnbilledOrders((await invoiceAPI.unbilledOrders(customerId)).data);
}

/**
 * A key for one write, kept while its outcome is unknown. The key stays even when the request then
 * changes: should the first try have landed, the service refuses the changed one rather than make
 * a second invoice.
 */
export interface HeldKey {
  take(): string;
  /** Called with the failure, if any: only an answer from the service lets the key go. */
  settle(error?: unknown): void;
}

export function createHeldKey(mint: () => string = mintObjectIdHex): HeldKey {
  let held: string | null = null;
  return {
    take() {
      held ??= mint();
      return held;
    },
    settle(error) {
      if (error === undefined || !isNetworkError(error)) held = null;
    },
  };
}

/** The service's words for a refused write; a reused key means an earlier try went through. */
export function invoiceWriteError(err: unknown, fallback: string): string {
  const data = (err as { response?: { data?: { code?: unknown } } } | null)?.response?.data;
  if (data?.code === 'idempotency_conflict')
    return 'An earlier try of this went through. Check the invoices list before trying again.';
  return errorMessage(err, fallback);
}

/** Creates the invoice under the held key; a lost answer keeps the key for the retry. */
export async function createInvoice(body: Record<string, unknown>, key: HeldKey): Promise<Invoice> {
  const clientUuid = key.take();
  try {
    const invoice = parseInvoice((await invoiceAPI.create({ ...body, client_uuid: clientUuid })).data);
    key.settle();
    return invoice;
  } catch (err) {
    key.settle(err);
    throw err;
  }
}

export type MailAction = 'send' | 'remind';

export async function mailInvoice(action: MailAction, id: string, key: HeldKey): Promise<void> {
  const clientUuid = key.take();
  try {
    await (action === 'send' ? invoiceAPI.send(id, clientUuid) : invoiceAPI.remind(id, clientUuid));
    key.settle();
  } catch (err) {
    key.settle(err);
    throw err;
  }
}

export const markInvoicePaid = (id: string) => invoiceAPI.markPaid(id);
export const voidInvoice = (id: string, reason: string) => invoiceAPI.void(id, reason);
export const deleteDraftInvoice = (id: string) => invoiceAPI.deleteDraft(id);
