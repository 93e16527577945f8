// The customer forms: the new-customer record, contact edits, consent switches and tags, and how a
// customer's orders are split on the page. Pure: no React, no network.
import type { Order } from '../records/order';
import type { Customer, CustomerAddress, MarketingConsent } from '../records/customer';
import { checkKraPin } from './rules';

export interface NewCustomerForm {
  first_name: string;
  last_name: string;
  email: string;
  phone: string;
  locale: string;
  marketing_email: boolean;
  marketing_sms: boolean;
  collect_tax: boolean;
  kra_pin: string;
  notes: string;
  tags: string;
  send_invite: boolean;
  address_line_1: string;
  address_line_2: string;
  city: string;
  state: string;
  postal_code: string;
  country: string;
}

export const EMPTY_NEW_CUSTOMER: NewCustomerForm = {
  first_name: '',
  last_name: '',
  email: '',
  phone: '',
  locale: 'en',
  marketing_email: false,
  marketing_sms: false,
  collect_tax: true,
  kra_pin: '',
  notes: '',
  tags: '',
  send_invite: false,
  address_line_1: '',
  address_line_2: '',
  city: '',
  state: '',
  postal_code: '',
  country: 'Kenya',
};

export const LOCALES = [
  { value: 'en', label: 'English' },
  { value: 'sw', label: 'Swahili' },
  { value: 'fr', label: 'French' },
] as const;

/** Comma-separated tags, trimmed, without empties or repeats. */
export function splitTags(text: string): string[] {
  return [
    ...new Set(
      text
        .split(',')
        .map((t) => t.trim())
        .filter(Boolean),
    ),
  ];
}

export type NewCustomerResult =
  { ok: true; record: Record<string, unknown> } | { ok: false; field: 'email' | 'kra_pin'; error: string };

export function newCustomerRecord(form: NewCustomerForm): NewCustomerResult {
  const email = form.email.trim().toLowerCase();
  if (!email) return { ok: false, field: 'email', error: 'Email is required' };
  const pin = checkKraPin(form.kra_pin);
  if ('error' in pin) return { ok: false, field: 'kra_pin', error: pin.error };

  const record: Record<string, unknown> = {
    first_name: form.first_name.trim(),
    last_name: form.last_name.trim(),
    email,
    locale: form.locale || 'en',
    marketing_opt_in: form.marketing_email,
    marketing_consent: { email: form.marketing_email, sms: form.marketing_sms },
    tax_exempt: !form.collect_tax,
    customer_tags: splitTags(form.tags),
  };
  if (form.phone.trim()) record.phone = form.phone.trim();
  if (pin.pin) record.kra_pin = pin.pin;
  if (form.notes.trim()) record.notes = form.notes.trim();

  const line1 = form.address_line_1.trim();
  const city = form.city.trim();
  const country = form.country.trim();
  const postal = form.postal_code.trim();
  if (line1 || city || country || postal) {
    const address: CustomerAddress = {
      address_line_1: line1,
      city,
      state: form.state.trim(),
      postal_code: postal,
      country,
      is_default: true,
    };
    if (form.address_line_2.trim()) address.address_line_2 = form.address_line_2.trim();
    record.addresses = [address];
  }
  return { ok: true, record };
}

export interface ContactForm {
  first_name: string;
  last_name: string;
  phone: string;
  kra_pin: string;
}

export function contactFormOf(c: Customer): ContactForm {
  return {
    first_name: c.first_name ?? '',
    last_name: c.last_name ?? '',
    phone: c.phone ?? '',
    kra_pin: c.kra_pin ?? '',
  };
}

/** The contact card's update; an empty PIN is sent empty so the stored one is cleared. */
/** The contact form holds something other than the shown record. */
export function contactEdited(form: ContactForm, c: Customer): boolean {
  const shown = contactFormOf(c);
  return (Object.keys(shown) as (keyof ContactForm)[]).some((k) => form[k] !== shown[k]);
}

export function contactChanges(
  form: ContactForm,
): { ok: true; changes: Partial<Customer> } | { ok: false; error: string } {
  const pin = checkKraPin(form.kra_pin);
  if ('error' in pin) return { ok: false, error: pin.error };
  return {
    ok: true,
    changes: {
      first_name: form.first_name.trim(),
      last_name: form.last_name.trim(),
      phone: form.phone.trim(),
      kra_pin: pin.pin,
    },
  };
}

/** Flips one consent channel; e-mail also sets the older `marketing_opt_in`. */
export function consentChanges(c: Customer, channel: 'email' | 'sms', on: boolean): Partial<Customer> {
  const consent: MarketingConsent = { ...(c.marketing_consent ?? {}), [channel]: on };
  if (on) consent[channel === 'email' ? 'email_opted_in_at' : 'sms_opted_in_at'] = new Date().toISOString();
  return channel === 'email'
    ? { marketing_consent: consent, marketing_opt_in: on }
    : { marketing_consent: consent };
}

/** "Opted in 5 Mar 2025 · via checkout", or null when no date is known. */
export function optedInText(at: string | undefined, source: string | undefined): string | null {
  const ms = at ? Date.parse(at) : NaN;
  if (Number.isNaN(ms)) return null;
  const date = new Date(ms).toLocaleDateString('en-KE', { year: 'numeric', month: 'short', day: 'numeric' });
  return `Opted in ${date}${source ? ` · via ${source}` : ''}`;
}

/** A new tag, trimmed, added once; null when there is nothing to change. */
export function addTag(tags: readonly string[] | undefined, raw: string): string[] | null {
  const tag = raw.trim();
  const have = tags ?? [];
  if (!tag || have.includes(tag)) return null;
  return [...have, tag];
}

export function removeTag(tags: readonly string[] | undefined, tag: string): string[] {
  return (tags ?? []).filter((t) => t !== tag);
}

export interface OrderSplit {
  open: Order[];
  drafts: Order[];
  abandoned: Order[];
  paid: Order[];
}

export function splitOrders(orders: readonly Order[]): OrderSplit {
  const split: OrderSplit = { open: [], drafts: [], abandoned: [], paid: [] };
  for (const o of orders) {
    if (o.status === 'draft') split.drafts.push(o);
    else if (o.status === 'abandoned') split.abandoned.push(o);
    else if (o.payment?.status === 'pending' || o.payment?.status === 'due_later') split.open.push(o);
    else split.paid.push(o);
  }
  return split;
}

/** The orders tab's search: by order number or id. */
export function searchOrders(orders: readonly Order[], text: string): Order[] {
  const needle = text.trim().toLowerCase();
  if (!needle) return [...orders];
  return orders.filter(
    (o) =>
      (o.order_number ?? '').toLowerCase().includes(needle) || (o._id ?? '').toLowerCase().includes(needle),
  );
}

/** The default address: the one `default_address` names, else the one flagged, else the first. */
export function defaultAddress(c: Customer): CustomerAddress | undefined {
  const list = c.addresses ?? [];
  return (
    list.find((a) => c.default_address && a._id === c.default_address) ??
    list.find((a) => a.is_default) ??
    list[0]
  );
}
