// Till pricing in decimal shillings: discounts, surcharges, money text, cart line keys, and which
// catalogue items the till may sell. Pure functions that never throw.

import { MONEY_LOCALE } from './cents';

export type DiscountMode = 'amount' | 'percent' | 'voucher';

/** The discount on a whole cart. */
export interface SaleDiscount {
  mode: DiscountMode;
  /** Shillings for "amount", a percentage for "percent", 0 for "voucher". */
  value: number;
  /** Voucher code, upper case (mode "voucher" only). */
  code?: string;
  /** Shillings the service granted for the voucher (mode "voucher" only). */
  amount?: number;
}

export const NO_DISCOUNT: Readonly<SaleDiscount> = Object.freeze({ mode: 'amount', value: 0 });
export const MPESA_FEE_RATE = 0.015;
export const CARD_FEE_RATE = 0.039;
export const DEFAULT_MONEY_PREFIX = 'Ksh';

// The few product and variant fields these rules read, loosely typed so that records from the
// wire, the local tables and the import all fit; the full record is services/records/product.ts.
export interface MediaLike {
  url?: string | null;
}

export interface VariantLike {
  _id?: string;
  name?: string | null;
  options?: Record<string, unknown> | null;
  is_active?: boolean | null;
}

export interface ProductLike<V extends VariantLike = VariantLike> {
  _id?: string;
  status?: string | null;
  thumbnail?: MediaLike | null;
  images?: readonly MediaLike[] | null;
  variants?: readonly V[] | null;
}

export interface FeeSeller {
  pass_fees_to_buyer?: boolean | null;
  /** The shop's own card rate, which the card charge uses. */
  transaction_fee_rates?: { card?: number | null } | null;
}

export interface VariantAxis {
  name: string;
  values: string[];
}

export interface VariantMatrix {
  axes: VariantAxis[];
  /** Each variant's axis values in axis order, by variant id. */
  parts: Record<string, string[]>;
}

function finiteOr0(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/**
 * Cent rounding at the till and in offline orders: round(100 × x) / 100, halves towards positive
 * infinity. Unlike toCents (display), this is what amounts are charged and stored with.
 */
export function round2(shillings: number): number {
  return Math.round(100 * finiteOr0(shillings)) / 100;
}

/** Shillings to integer cents for the voucher check: round(100 × x), halves up. */
export function shillingsToCents(shillings: number): number {
  return Math.round(100 * finiteOr0(shillings));
}

/** Cart discount in shillings, never below 0 nor above the subtotal. */
export function resolveDiscount(discount: SaleDiscount | null | undefined, subtotal: number): number {
  const sub = finiteOr0(subtotal);
  if (!discount || sub <= 0) return 0;
  let amount: number;
  switch (discount.mode) {
    case 'amount':
      amount = Math.max(0, finiteOr0(discount.value));
      break;
    case 'percent': {
      const p = Math.min(100, Math.max(0, finiteOr0(discount.value)));
      amount = Math.round(sub * p) / 100;
      break;
    }
    case 'voucher':
      amount = Math.max(0, finiteOr0(discount.amount));
      break;
    default:
      amount = 0;
  }
  return Math.min(amount, sub);
}

function feeFor(seller: FeeSeller | null | undefined, amount: number, rate: number): number {
  const a = finiteOr0(amount);
  // Only an explicit false keeps the fee with the shop; no record or no flag passes it on.
  if (a <= 0 || seller?.pass_fees_to_buyer === false) return 0;
  return Math.round(a * rate);
}

/** M-Pesa surcharge in whole shillings. */
export function mpesaFeeFor(seller: FeeSeller | null | undefined, amount: number): number {
  return feeFor(seller, amount, MPESA_FEE_RATE);
}

/** The shop's configured card rate, else the fixed preview rate. */
export function previewCardRate(seller: FeeSeller | null | undefined): number {
  const rate = seller?.transaction_fee_rates?.card;
  return typeof rate === 'number' && Number.isFinite(rate) && rate >= 0 ? rate : CARD_FEE_RATE;
}

/** Card surcharge in whole shillings: at the shop's own rate, so the preview matches the charge. */
export function cardFeeFor(seller: FeeSeller | null | undefined, amount: number): number {
  return feeFor(seller, amount, previewCardRate(seller));
}

/** "Ksh 1,500", "Ksh 99.50": two fraction digits only when the amount has cents. */
export function fmtMoney(amount: number, prefix: string = DEFAULT_MONEY_PREFIX): string {
  const n = finiteOr0(amount);
  const digits = Math.round(100 * n) % 100 !== 0 ? 2 : 0;
  const text = new Intl.NumberFormat(MONEY_LOCALE, {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
    // An amount that rounds to nothing, such as -0.004, shows as 0 and not -0.
    signDisplay: 'negative',
  }).format(n);
  return `${prefix} ${text}`;
}

/** Cart line key: one line per product, or per variant of a product. */
export function lineKey(productId: string, variantId?: string | null): string {
  return variantId ? `${productId}::${variantId}` : productId;
}

const UNSELLABLE = new Set(['draft', 'archived', 'suspended']);

export function sellable(product: ProductLike): boolean {
  const status = product.status == null ? 'active' : String(product.status);
  return !UNSELLABLE.has(status.toLowerCase());
}

export function productImage(product: ProductLike): string | null {
  const thumbnail = product.thumbnail?.url;
  if (thumbnail) return thumbnail;
  const first = Array.isArray(product.images) ? product.images[0]?.url : undefined;
  return first || null;
}

/** Variants not switched off; a missing flag counts as active. */
export function activeVariants<V extends VariantLike>(product: ProductLike<V>): V[] {
  const variants = Array.isArray(product.variants) ? (product.variants as readonly V[]) : [];
  return variants.filter((v) => v != null && v.is_active !== false);
}

function asText(value: unknown): string {
  return value == null ? '' : String(value).trim();
}

/** "Red / L" gives ["Red", "L"]; a name with fewer than two parts or an empty part does not split. */
function nameParts(name: string | null | undefined): string[] | null {
  const parts = (name ?? '').split('/').map((p) => p.trim());
  return parts.length < 2 || parts.some((p) => p === '') ? null : parts;
}

function collect(
  axisNames: string[],
  variants: readonly VariantLike[],
  valuesOf: (v: VariantLike) => string[],
) {
  const axes: VariantAxis[] = axisNames.map((name) => ({ name, values: [] }));
  const parts: Record<string, string[]> = {};
  for (const variant of variants) {
    const values = valuesOf(variant);
    if (values.some((v) => v === '')) return null;
    values.forEach((value, i) => {
      const axis = axes[i];
      if (axis && !axis.values.includes(value)) axis.values.push(value);
    });
    parts[variant._id ?? ''] = values;
  }
  return { axes, parts };
}

function optionMapReading(variants: readonly VariantLike[]): VariantMatrix | null {
  const [first] = variants;
  const firstOptions = first?.options;
  if (!first || !firstOptions || typeof firstOptions !== 'object') return null;
  let keys = Object.keys(firstOptions);
  if (keys.length < 2) return null;
  for (const v of variants) {
    const options = v.options;
    if (!options || typeof options !== 'object') return null;
    if (Object.keys(options).length !== keys.length || keys.some((k) => !(k in options))) return null;
  }
  // Follow the order the first variant's name shows its values in, when the name matches them.
  const named = nameParts(first.name);
  if (named && named.length === keys.length) {
    const taken: string[] = [];
    for (const part of named) {
      const key = keys.find((k) => !taken.includes(k) && asText(firstOptions[k]) === part);
      if (key === undefined) break;
      taken.push(key);
    }
    if (taken.length === keys.length) keys = taken;
  }
  const axisNames = keys.map((k) => k.charAt(0).toUpperCase() + k.slice(1));
  return collect(axisNames, variants, (v) => keys.map((k) => asText(v.options?.[k])));
}

function nameReading(variants: readonly VariantLike[]): VariantMatrix | null {
  const split = variants.map((v) => nameParts(v.name));
  const count = split[0]?.length ?? 0;
  if (split.some((p) => p === null || p.length !== count)) return null;
  const axisNames = Array.from({ length: count }, (_, i) => `Option ${i + 1}`);
  const byVariant = new Map(variants.map((v, i) => [v, split[i] ?? []]));
  return collect(axisNames, variants, (v) => byVariant.get(v) ?? []);
}

/** The option grid of a product's variants, read from their option maps or else their names. */
export function variantMatrix(variants: readonly VariantLike[] | null | undefined): VariantMatrix | null {
  if (!Array.isArray(variants) || variants.length < 2) return null;
  return optionMapReading(variants) ?? nameReading(variants);
}
