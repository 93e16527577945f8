// The back-office order form: its state, the changes a screen makes to it, and its totals. Pure, so
// the screen, the payload builders and the tests share one set of rules.
import { lineKey, round2 } from '../money';
import type { TillLocation } from '../till/branch';

export type DiscType = 'amount' | 'percent';

export interface FormLine {
  /** One line per product and variant; a custom item has a key of its own. */
  key: string;
  /** A custom item's id is "custom_" and the time it was added. */
  product_id: string;
  variant_id?: string;
  title: string;
  /** The variant's name. */
  variant?: string;
  image?: string;
  /** Unit price in shillings. */
  price: number;
  quantity: number;
  discType: DiscType;
  /** The line discount as typed. */
  discText: string;
  discOpen: boolean;
}

export interface FormCustomer {
  name: string;
  email: string;
  phone: string;
}

export interface FormAddress {
  line: string;
  city: string;
  country: string;
}

export interface OrderForm {
  lines: FormLine[];
  discountMode: DiscType;
  discountText: string;
  discountOpen: boolean;
  shipping: 'free' | 'custom';
  shippingText: string;
  customer: FormCustomer;
  /** Whether a customer was chosen or entered, so the card shows its details. */
  customerSet: boolean;
  address: FormAddress;
  b2b: boolean;
  kraPin: string;
  location: TillLocation | null;
  /** A draft or the user chose the branch; the till's branch no longer applies. */
  locationChosen: boolean;
  notes: string;
  tags: string[];
  /** The saved draft being edited. */
  draftId: string | null;
}

export const KRA_PIN_MAX = 11;
export const MAX_QUANTITY = 9999;
export const KRA_PIN_PATTERN = /^[AP]\d{9}[A-Z]$/;

export const EMPTY_FORM: OrderForm = Object.freeze({
  lines: [],
  discountMode: 'amount',
  discountText: '',
  discountOpen: false,
  shipping: 'free',
  shippingText: '',
  customer: { name: '', email: '', phone: '' },
  customerSet: false,
  address: { line: '', city: '', country: '' },
  b2b: false,
  kraPin: '',
  location: null,
  locationChosen: false,
  notes: '',
  tags: [],
  draftId: null,
}) as OrderForm;

/** Digits and one decimal point, as the till's amount fields take them: nothing below 0 can be typed. */
export function cleanAmountText(text: string): string {
  let seenPoint = false;
  let out = '';
  for (const ch of text) {
    if (ch >= '0' && ch <= '9') out += ch;
    else if (ch === '.' && !seenPoint) {
      seenPoint = true;
      out += ch;
    }
  }
  return out;
}

/** A typed amount; 0 when it does not read as a number. */
export function readAmount(text: string): number {
  const n = Number.parseFloat(cleanAmountText(text));
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/** The PIN box keeps what is typed, upper-cased, up to the length of a PIN. */
export function cleanPinText(text: string): string {
  return text.toUpperCase().slice(0, KRA_PIN_MAX);
}

export function lineGross(line: Pick<FormLine, 'price' | 'quantity'>): number {
  return line.price * line.quantity;
}

/** The line's reduction: never below 0, never more than the line itself. */
export function lineDiscount(line: Pick<FormLine, 'price' | 'quantity' | 'discType' | 'discText'>): number {
  const gross = lineGross(line);
  const v = readAmount(line.discText);
  const raw = line.discType === 'percent' ? (gross * v) / 100 : v;
  return Math.min(Math.max(0, raw), Math.max(0, gross));
}

export interface FormTotals {
  subtotal: number;
  units: number;
  itemDiscounts: number;
  discountedLines: number;
  orderDiscount: number;
  totalDiscount: number;
  shipping: number;
  total: number;
}

export function formTotals(
  form: Pick<OrderForm, 'lines' | 'discountMode' | 'discountText' | 'shipping' | 'shippingText'>,
): FormTotals {
  let subtotal = 0;
  let units = 0;
  let itemDiscounts = 0;
  let discountedLines = 0;
  for (const line of form.lines) {
    subtotal += lineGross(line);
    units += line.quantity;
    const d = lineDiscount(line);
    itemDiscounts += d;
    if (d > 0) discountedLines += 1;
  }
  const v = readAmount(form.discountText);
  const orderDiscount = form.discountMode === 'percent' ? ((subtotal - itemDiscounts) * v) / 100 : v;
  const totalDiscount = Math.min(subtotal, itemDiscounts + orderDiscount);
  const shipping = form.shipping === 'free' ? 0 : readAmount(form.shippingText);
  return {
    subtotal: round2(subtotal),
    units,
    itemDiscounts: round2(itemDiscounts),
    discountedLines,
    orderDiscount: round2(orderDiscount),
    totalDiscount: round2(totalDiscount),
    shipping: round2(shipping),
    total: round2(Math.max(0, subtotal - totalDiscount + shipping)),
  };
}

/** Whether the form holds anything a person would not want replaced unasked. */
export function formHasWork(form: OrderForm): boolean {
  return (
    form.lines.length > 0 ||
    form.customerSet ||
    form.notes.trim() !== '' ||
    form.tags.length > 0 ||
    form.discountText.trim() !== '' ||
    form.shipping === 'custom'
  );
}

/** A line the product list or the add dialog confirmed. */
export interface PickedLine {
  product_id: string;
  variant_id?: string;
  title: string;
  variant_name?: string;
  image?: string;
  price: number;
  quantity: number;
}

export function formLine(picked: PickedLine): FormLine {
  const line: FormLine = {
    key: lineKey(picked.product_id, picked.variant_id),
    product_id: picked.product_id,
    title: picked.title,
    price: Number.isFinite(picked.price) ? picked.price : 0,
    quantity: clampQuantity(picked.quantity),
    discType: 'amount',
    discText: '',
    discOpen: false,
  };
  if (picked.variant_id) line.variant_id = picked.variant_id;
  if (picked.variant_name) line.variant = picked.variant_name;
  if (picked.image) line.image = picked.image;
  return line;
}

function clampQuantity(q: number): number {
  if (!Number.isFinite(q)) return 1;
  return Math.min(MAX_QUANTITY, Math.max(1, Math.round(q)));
}

export interface CustomItem {
  name: string;
  price: string;
  quantity: string;
}

/** A custom item's line, or null unless the name is given, the price a number ≥ 0 and the quantity a whole number ≥ 1. */
export function customItemLine(item: CustomItem, now: number): FormLine | null {
  const name = item.name.trim();
  const priceText = item.price.trim();
  const price = Number(priceText);
  const quantity = Number(item.quantity.trim());
  if (!name || priceText === '' || !Number.isFinite(price) || price < 0) return null;
  if (!Number.isInteger(quantity) || quantity < 1) return null;
  const id = `custom_${now}`;
  return { ...formLine({ product_id: id, title: name, price, quantity }), key: id };
}

export type FormAction =
  /** Lines from the add dialog: the same product and variant get the quantity added, others are appended. */
  | { type: 'merge'; lines: PickedLine[] }
  /** A direct add from a scan or a single-variant product: one more unit. */
  | { type: 'addOne'; line: PickedLine }
  | { type: 'custom'; line: FormLine }
  /** Below 1 removes the line. */
  | { type: 'quantity'; key: string; quantity: number }
  | { type: 'remove'; key: string }
  | {
      type: 'lineDiscount';
      key: string;
      patch: Partial<Pick<FormLine, 'discType' | 'discText' | 'discOpen'>>;
    }
  | { type: 'set'; patch: Partial<Omit<OrderForm, 'lines'>> }
  | { type: 'customer'; customer: FormCustomer; kraPin?: string; address?: Partial<FormAddress> }
  | { type: 'tag'; text: string }
  | { type: 'untag'; tag: string }
  | { type: 'replace'; form: OrderForm }
  /** After an offline save: the sale's own details go; address, tags, discount and shipping stay. */
  | { type: 'clearSale' };

function mapLine(form: OrderForm, key: string, change: (l: FormLine) => FormLine | null): OrderForm {
  const lines = form.lines.flatMap((l) => {
    if (l.key !== key) return [l];
    const next = change(l);
    return next ? [next] : [];
  });
  return { ...form, lines };
}

export function formReducer(form: OrderForm, action: FormAction): OrderForm {
  switch (action.type) {
    case 'merge': {
      let lines = form.lines;
      for (const picked of action.lines) {
        const line = formLine(picked);
        const i = lines.findIndex(
          (l) => l.product_id === line.product_id && (l.variant_id ?? '') === (line.variant_id ?? ''),
        );
        if (i < 0) lines = [...lines, line];
        else {
          lines = lines.slice();
          const old = lines[i] as FormLine;
          lines[i] = { ...old, quantity: clampQuantity(old.quantity + line.quantity) };
        }
      }
      return { ...form, lines };
    }
    case 'addOne':
      return formReducer(form, { type: 'merge', lines: [{ ...action.line, quantity: 1 }] });
    case 'custom':
      return { ...form, lines: [...form.lines, action.line] };
    case 'quantity':
      return mapLine(form, action.key, (l) =>
        Number.isFinite(action.quantity) && action.quantity >= 1
          ? { ...l, quantity: clampQuantity(action.quantity) }
          : null,
      );
    case 'remove':
      return mapLine(form, action.key, () => null);
    case 'lineDiscount':
      return mapLine(form, action.key, (l) => {
        const next = { ...l, ...action.patch };
        if (next.discText !== l.discText) next.discText = cleanAmountText(next.discText);
        // Closing the editor takes the discount away.
        if (action.patch.discOpen === false) next.discText = '';
        return next;
      });
    case 'set': {
      const patch = { ...action.patch };
      if (patch.discountText !== undefined) patch.discountText = cleanAmountText(patch.discountText);
      if (patch.shippingText !== undefined) patch.shippingText = cleanAmountText(patch.shippingText);
      if (patch.kraPin !== undefined) patch.kraPin = cleanPinText(patch.kraPin);
      return { ...form, ...patch };
    }
    case 'customer': {
      const next: OrderForm = { ...form, customer: action.customer, customerSet: true };
      if (action.kraPin !== undefined) next.kraPin = cleanPinText(action.kraPin);
      if (action.address) next.address = { ...form.address, ...action.address };
      return next;
    }
    case 'tag': {
      const tag = action.text.trim();
      return tag === '' || form.tags.includes(tag) ? form : { ...form, tags: [...form.tags, tag] };
    }
    case 'untag':
      return { ...form, tags: form.tags.filter((t) => t !== action.tag) };
    case 'replace':
      return action.form;
    case 'clearSale':
      return {
        ...form,
        lines: [],
        customer: EMPTY_FORM.customer,
        customerSet: false,
        kraPin: '',
        notes: '',
      };
  }
}
