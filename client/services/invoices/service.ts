// The invoice operations the screens use, with the replies parsed, and the keys that make a create,
// a send or a reminder safe to retry: a key stays until the service answers, so a retry after a
// lost answer is the same request and never makes a second invoice or a second e-mail.
import { invoiceAPI } from '../api';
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

/** A key for one request, kept while its outcome is unknown. */
export interface HeldKey {
  /** The key for this request: the held one when the request is unchanged, else a new one. */
  take(request: string): string;
  /** The service answered (or the request was abandoned): the next request gets a new key. */
  settle(error?: unknown): void;
}

export function createHeldKey(mint: () => string = mintObjectIdHex): HeldKey {
  let held: { request: string; key: string } | null = null;
  return {
    take(request) {
      if (!held || held.request !== request) held = { request, key: mint() };
      return held.key;
    },
    settle(error) {
      if (error === undefined || !isNetworkError(error)) held = null;
    },
  };
}

/** Creates the invoice under the held key; a lost answer keeps the key for the retry. */
export async function createInvoice(body: Record<string, unknown>, key: HeldKey): Promise<Invoice> {
  const clientUuid = key.take(JSON.stringify(body));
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
  const clientUuid = key.take(`${action}:${id}`);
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
