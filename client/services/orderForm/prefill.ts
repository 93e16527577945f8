// Filling the order form from a customer record, a saved draft, or a draft the assistant prepared.
// Replies are read defensively: a field of the wrong kind counts as absent.
import { lineKey, round2 } from '../money';
import {
  EMPTY_FORM,
  cleanPinText,
  type FormAddress,
  type FormCustomer,
  type FormLine,
  type OrderForm,
} from './form';

type Obj = Record<string, unknown>;

function obj(v: unknown): Obj | null {
  return v && typeof v === 'object' && !Array.isArray(v) ? (v as Obj) : null;
}

function text(v: unknown): string {
  return typeof v === 'string' ? v : typeof v === 'number' && Number.isFinite(v) ? String(v) : '';
}

function num(v: unknown): number | null {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : null;
}

export interface CustomerPrefill {
  customer: FormCustomer;
  kraPin: string;
  address: FormAddress;
}

/** A customer record as the form takes it: name, contact, PIN and the first address. */
export function customerPrefillOf(record: Obj): CustomerPrefill {
  const name = `${text(record.first_name)} ${text(record.last_name)}`.trim() || text(record.email);
  const first = obj(Array.isArray(record.addresses) ? record.addresses[0] : null) ?? {};
  return {
    customer: { name, email: text(record.email), phone: text(record.phone) },
    kraPin: cleanPinText(text(record.kra_pin)),
    address: {
      line: text(first.address_line1) || text(first.address_line_1),
      city: text(first.city),
      country: text(first.country),
    },
  };
}

/** The answer of a customer read: its `customer`, else `buyer`, else itself; it must have an id. */
export function customerFromReply(reply: unknown): CustomerPrefill | null {
  const r = obj(reply);
  if (!r) return null;
  const record = obj(r.customer) ?? obj(r.buyer) ?? r;
  return text(record._id) ? customerPrefillOf(record) : null;
}

function draftLine(item: Obj, i: number): FormLine {
  const productId = text(item.product_id) || text(item._id);
  const variantId = text(item.variant_id);
  const image = typeof item.image === 'string' ? item.image : text(obj(item.image)?.url);
  const quantity = num(item.quantity);
  const discount = num(item.discount) ?? 0;
  const line: FormLine = {
    // Two lines of one product stay two lines, as the draft had them.
    key: `${lineKey(productId, variantId)}#${i}`,
    product_id: productId,
    title: text(item.title),
    price: num(item.price) ?? 0,
    quantity: quantity !== null && quantity >= 1 ? Math.round(quantity) : 1,
    discType: 'amount',
    discText: discount > 0 ? String(round2(discount)) : '',
    discOpen: discount > 0,
  };
  if (variantId) line.variant_id = variantId;
  if (text(item.variant_name)) line.variant = text(item.variant_name);
  if (image) line.image = image;
  return line;
}

function tagsOf(v: unknown): string[] {
  const list = Array.isArray(v) ? v.map(text) : typeof v === 'string' ? v.split(',') : [];
  return [...new Set(list.map((t) => t.trim()).filter(Boolean))];
}

/**
 * A saved draft as the form: its lines, customer, PIN, branch, notes and tags. The order discount
 * comes back as the amount it took off, whatever mode it was typed in.
 */
export function draftFromReply(reply: unknown, draftId: string): OrderForm | null {
  const r = obj(reply);
  if (!r) return null;
  const order = obj(r.order) ?? r;
  const items = (Array.isArray(order.items) ? order.items : []).flatMap((it, i) => {
    const item = obj(it);
    return item ? [draftLine(item, i)] : [];
  });
  const ship = obj(order.shipping_address) ?? {};
  const billing = obj(order.billing_address) ?? {};
  const itemDiscounts = items.reduce((sum, l) => sum + (Number(l.discText) || 0), 0);
  const orderDiscount = round2(Math.max(0, (num(order.discount) ?? 0) - itemDiscounts));
  const shipping = num(order.shipping_cost) ?? 0;
  const locationId = text(order.location_id);
  const customer = {
    name: text(ship.full_name),
    email: text(ship.email),
    phone: text(ship.phone),
  };
  return {
    ...EMPTY_FORM,
    lines: items,
    discountMode: 'amount',
    discountText: orderDiscount > 0 ? String(orderDiscount) : '',
    discountOpen: orderDiscount > 0,
    shipping: shipping > 0 ? 'custom' : 'free',
    shippingText: shipping > 0 ? String(round2(shipping)) : '',
    customer,
    customerSet: Boolean(customer.name || customer.email || customer.phone),
    address: {
      line: text(ship.address) || text(ship.address_line_1) || text(ship.address1),
      city: text(ship.city),
      country: text(ship.country),
    },
    kraPin: cleanPinText(text(billing.tax_id)),
    location: locationId ? { id: locationId, name: text(order.location_name) } : null,
    locationChosen: true,
    notes: text(order.notes),
    tags: tagsOf(order.tags),
    draftId,
  };
}

/** An assistant draft once its customer and products were read from the store. */
export interface ResolvedOrderDraft {
  customer: {
    name: string;
    email: string;
    phone: string;
    kraPin: string;
    line1: string;
    city: string;
    country: string;
  } | null;
  lines: {
    product_id: string;
    variant_id?: string;
    variant?: string;
    title: string;
    image?: string;
    price: number;
    quantity: number;
  }[];
  note: string;
}

export const ASSISTANT_ON_DRAFT =
  "Ivra drafts can't be opened on top of a saved draft order. Open the Ivra draft from Ivra again.";

/** Replaces the lines and the customer with the assistant's; tags, discount and shipping start over. */
export function applyAssistantDraft(form: OrderForm, draft: ResolvedOrderDraft): OrderForm {
  const c = draft.customer;
  return {
    ...form,
    lines: draft.lines.map((l, i) => {
      const line: FormLine = {
        key: `${lineKey(l.product_id, l.variant_id)}#${i}`,
        product_id: l.product_id,
        title: l.title,
        price: l.price,
        quantity: l.quantity,
        discType: 'amount',
        discText: '',
        discOpen: false,
      };
      if (l.variant_id) line.variant_id = l.variant_id;
      if (l.variant) line.variant = l.variant;
      if (l.image) line.image = l.image;
      return line;
    }),
    customer: { name: c?.name ?? '', email: c?.email ?? '', phone: c?.phone ?? '' },
    customerSet: c !== null,
    kraPin: cleanPinText(c?.kraPin ?? ''),
    address: { line: c?.line1 ?? '', city: c?.city ?? '', country: c?.country ?? '' },
    notes: draft.note,
    tags: [],
    discountMode: 'amount',
    discountText: '',
    discountOpen: false,
    shipping: 'free',
    shippingText: '',
  };
}
