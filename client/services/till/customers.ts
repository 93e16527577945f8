// The till's customer picker: search, the new-customer prefill and the form's checks.
import type { Customer } from '../records';
import { customerDisplayName } from './cart';

export const PICKER_CAP = 100;
export const CUSTOMERS_TAB_CAP = 200;

const collator = new Intl.Collator();

export function searchCustomers(rows: readonly Customer[], search: string, cap: number): Customer[] {
  const needle = search.trim().toLowerCase();
  const named = rows.map((c) => ({ c, name: customerDisplayName(c) }));
  const kept = needle
    ? named.filter(({ c, name }) =>
        [name, c.email, c.phone].some((v) => typeof v === 'string' && v.toLowerCase().includes(needle)),
      )
    : named;
  return kept
    .sort((a, b) => collator.compare(a.name, b.name))
    .slice(0, cap)
    .map((e) => e.c);
}

export function contactLine(c: Customer): string {
  const parts = [c.phone, c.email].filter((v): v is string => typeof v === 'string' && v !== '');
  return parts.length ? parts.join(' · ') : 'No contact info';
}

export interface NewCustomerForm {
  first_name: string;
  last_name: string;
  email: string;
  phone: string;
  kra_pin: string;
}

export const EMPTY_CUSTOMER_FORM: NewCustomerForm = {
  first_name: '',
  last_name: '',
  email: '',
  phone: '',
  kra_pin: '',
};

const PHONE_LIKE = /^[+0-9][0-9 ()-]*$/;

/** The new-customer form as the search text suggests it. */
export function prefillCustomer(search: string): NewCustomerForm {
  const text = search.trim();
  if (!text) return { ...EMPTY_CUSTOMER_FORM };
  if (text.includes('@')) return { ...EMPTY_CUSTOMER_FORM, email: text };
  if (PHONE_LIKE.test(text) && text.length >= 7) return { ...EMPTY_CUSTOMER_FORM, phone: text };
  const [first = '', ...rest] = text.split(/\s+/);
  return { ...EMPTY_CUSTOMER_FORM, first_name: first, last_name: rest.join(' ') };
}

export const KRA_PIN_PATTERN = /^[AP]\d{9}[A-Z]$/;

/** The first failing check's message, or the request body. */
export function checkCustomerForm(
  form: NewCustomerForm,
): { error: string } | { body: Record<string, string> } {
  const first = form.first_name.trim();
  if (!first) return { error: 'First name is required' };
  const email = form.email.trim().toLowerCase();
  if (!email || !email.includes('@')) return { error: 'A valid email is required' };
  const pin = form.kra_pin.trim().toUpperCase();
  if (pin && !KRA_PIN_PATTERN.test(pin)) return { error: 'KRA PIN looks wrong - expected e.g. P051234567X' };
  const body: Record<string, string> = { first_name: first, last_name: form.last_name.trim(), email };
  const phone = form.phone.trim();
  if (phone) body.phone = phone;
  if (pin) body.kra_pin = pin;
  return { body };
}

/** The new customer's id in the service's reply: `customer._id`, else `buyer._id`, else `_id`. */
export function createdCustomerId(reply: unknown): string | null {
  if (typeof reply !== 'object' || reply === null) return null;
  const r = reply as Record<string, unknown>;
  for (const holder of [r.customer, r.buyer, r]) {
    if (typeof holder === 'object' && holder !== null) {
      const id = (holder as Record<string, unknown>)._id;
      if (typeof id === 'string' && id) return id;
    }
  }
  return null;
}
