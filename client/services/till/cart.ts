// The till's cart: an ordered list of lines, the sale customer, a whole-cart discount and a note.
// A pure reducer, so the screen, the store and the headless harness share one set of rules.
import {
  NO_DISCOUNT,
  cardFeeFor,
  lineKey,
  mpesaFeeFor,
  previewCardRate,
  productImage,
  resolveDiscount,
  round2,
  type FeeSeller,
  type SaleDiscount,
} from '../money';
import type { Customer, Product, ProductVariant } from '../records';

export interface CartLine {
  key: string;
  product_id: string;
  title: string;
  variant_id?: string;
  variant_name?: string;
  image?: string;
  /** Unit price in shillings. */
  price: number;
  quantity: number;
}

/** The customer on a sale; a quick name for this sale only has no `_id`. */
export interface SaleCustomer {
  _id?: string;
  name: string;
  email?: string;
  phone?: string;
  kra_pin?: string;
}

export interface Cart {
  lines: CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
}

export const EMPTY_CART: Cart = Object.freeze({
  lines: [],
  customer: null,
  discount: NO_DISCOUNT,
  note: '',
}) as Cart;

export type CartAction =
  /** Lines from the add dialog: each replaces the line of its key, quantity included, or is appended. */
  | { type: 'write'; lines: CartLine[]; replaces?: string | null }
  /** A scan: one more unit of the line, or a new line of one. */
  | { type: 'scan'; line: CartLine }
  | { type: 'remove'; key: string }
  /** "Clear": lines, discount and note go; the customer stays. */
  | { type: 'clear' }
  /** After a sale and on the kiosk idle reset: everything goes. */
  | { type: 'reset' }
  | { type: 'customer'; customer: SaleCustomer | null }
  | { type: 'discount'; discount: SaleDiscount }
  | { type: 'note'; note: string };

export const MAX_LINE_QUANTITY = 9999;

function clampQuantity(q: number): number {
  if (!Number.isFinite(q)) return 1;
  return Math.min(MAX_LINE_QUANTITY, Math.max(1, Math.round(q)));
}

function upsert(lines: CartLine[], line: CartLine): CartLine[] {
  const i = lines.findIndex((l) => l.key === line.key);
  if (i < 0) return [...lines, line];
  const next = lines.slice();
  next[i] = line;
  return next;
}

export function cartReducer(cart: Cart, action: CartAction): Cart {
  switch (action.type) {
    case 'write': {
      let lines = cart.lines;
      const [first] = action.lines;
      if (action.replaces && first && action.replaces !== first.key) {
        // An edited line that changed variant takes the new line in its place.
        lines = lines
          .filter((l) => l.key !== first.key)
          .map((l) =>
            l.key === action.replaces ? { ...first, quantity: clampQuantity(first.quantity) } : l,
          );
        if (!lines.some((l) => l.key === first.key)) lines = [...lines, first];
      }
      for (const line of action.lines)
        lines = upsert(lines, { ...line, quantity: clampQuantity(line.quantity) });
      return lines === cart.lines ? cart : { ...cart, lines };
    }
    case 'scan': {
      const existing = cart.lines.find((l) => l.key === action.line.key);
      const line = existing
        ? { ...existing, quantity: clampQuantity(existing.quantity + 1) }
        : { ...action.line, quantity: 1 };
      return { ...cart, lines: upsert(cart.lines, line) };
    }
    case 'remove': {
      const lines = cart.lines.filter((l) => l.key !== action.key);
      return lines.length === cart.lines.length ? cart : { ...cart, lines };
    }
    case 'clear':
      return { ...cart, lines: [], discount: NO_DISCOUNT, note: '' };
    case 'reset':
      return EMPTY_CART;
    case 'customer':
      return { ...cart, customer: action.customer };
    case 'discount':
      return { ...cart, discount: action.discount };
    case 'note':
      return { ...cart, note: action.note };
  }
}

/** The cart line for a product, or one of its variants, at the given quantity. */
export function lineFor(
  product: Product,
  variant: ProductVariant | null | undefined,
  quantity: number,
): CartLine {
  const image = variant?.image?.url || productImage(product) || undefined;
  const price =
    typeof variant?.price === 'number'
      ? variant.price
      : typeof product.price === 'number'
        ? product.price
        : 0;
  const line: CartLine = {
    key: lineKey(product._id, variant?._id),
    product_id: product._id,
    title: product.title ?? '',
    price: Number.isFinite(price) ? price : 0,
    quantity,
  };
  if (variant?._id) line.variant_id = variant._id;
  if (variant?.name) line.variant_name = variant.name;
  if (image) line.image = image;
  return line;
}

export interface CartTotals {
  subtotal: number;
  itemCount: number;
  discount: number;
  total: number;
}

export function cartTotals(cart: Pick<Cart, 'lines' | 'discount'>): CartTotals {
  let subtotal = 0;
  let itemCount = 0;
  for (const line of cart.lines) {
    subtotal += line.price * line.quantity;
    itemCount += line.quantity;
  }
  subtotal = round2(subtotal);
  const discount = resolveDiscount(cart.discount, subtotal);
  return { subtotal, itemCount, discount, total: Math.max(0, round2(subtotal - discount)) };
}

export interface MethodPreview {
  cash: number;
  mpesa: number;
  card: number;
  /** The card rate the preview used, as a fraction. */
  cardRate: number;
  /** Whether the preview is worth showing: one of the fees is above 0. */
  show: boolean;
}

export function methodPreview(seller: FeeSeller | null | undefined, total: number): MethodPreview {
  const mpesaFee = mpesaFeeFor(seller, total);
  const cardFee = cardFeeFor(seller, total);
  return {
    cash: total,
    mpesa: total + mpesaFee,
    card: total + cardFee,
    cardRate: previewCardRate(seller),
    show: mpesaFee > 0 || cardFee > 0,
  };
}

/** "99+" above 99, else the count itself. */
export function badgeCount(count: number): string {
  return count > 99 ? '99+' : String(count);
}

/** First and last name, else name, else email, else phone, else "Unnamed". */
export function customerDisplayName(
  c: Pick<Customer, 'first_name' | 'last_name' | 'name' | 'email' | 'phone'>,
): string {
  const full = [c.first_name ?? '', c.last_name ?? ''].join(' ').trim();
  return full || c.name?.trim() || c.email?.trim() || c.phone?.trim() || 'Unnamed';
}

export function saleCustomerOf(c: Customer): SaleCustomer {
  const out: SaleCustomer = { _id: c._id, name: customerDisplayName(c) };
  if (c.email) out.email = c.email;
  if (c.phone) out.phone = c.phone;
  if (c.kra_pin) out.kra_pin = c.kra_pin;
  return out;
}
