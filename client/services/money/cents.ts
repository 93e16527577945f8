// Integer cents: the finance records' unit, and the one place money text is made from cents.
// Pure functions; none of them throws, whatever the record hands in.

export const DEFAULT_CURRENCY = 'KES';
export const MONEY_LOCALE = 'en-KE';

/** Shillings from integer cents. */
export function fromCents(cents: number): number {
  return cents / 100;
}

/**
 * Integer cents from decimal shillings, rounding half to even on the binary product 100 × x,
 * with no tolerance: 2.675 gives 268 (the product is exactly 267.5), 1.005 gives 100 (the
 * product is just below 100.5).
 */
export function toCents(shillings: number): number {
  if (typeof shillings !== 'number' || !Number.isFinite(shillings)) return 0;
  const n = 100 * shillings;
  const f = Math.floor(n);
  const r = n - f;
  if (r > 0.5) return f + 1;
  if (r < 0.5) return f;
  return f % 2 === 0 ? f : f + 1;
}

/** Cents from what a user typed ("KES 1,234.50", "-5", 12.5); 0 for anything unreadable. */
export function parseInput(input: string | number | null | undefined): number {
  if (input === null || input === undefined || input === '') return 0;
  // A number is taken as it is: its text form may be exponential (1e21), which stripping would misread.
  if (typeof input === 'number') return toCents(input);
  const kept = String(input).replace(/[^0-9.-]/g, '');
  if (kept === '') return 0;
  const value = Number(kept);
  return Number.isFinite(value) ? toCents(value) : 0;
}

/** Plain decimal text with two fraction digits: -5 gives "-0.05", 123456 gives "1234.56". */
export function centsToDecimal(cents: number): string {
  const c = Number.isFinite(cents) ? Math.round(cents) : 0;
  const abs = Math.abs(c);
  const whole = Math.floor(abs / 100);
  const fraction = String(abs % 100).padStart(2, '0');
  return `${c < 0 ? '-' : ''}${whole}.${fraction}`;
}

export interface FormatKESOptions {
  currency?: string;
  showPositiveSign?: boolean;
  minimumFractionDigits?: number;
  maximumFractionDigits?: number;
}

const MAX_FRACTION_DIGITS = 20;

function fractionDigits(value: number | undefined, fallback: number): number {
  if (value === undefined || !Number.isFinite(value)) return fallback;
  return Math.min(MAX_FRACTION_DIGITS, Math.max(0, Math.trunc(value)));
}

function currencyFormat(currency: string, min: number, max: number): Intl.NumberFormat | null {
  try {
    return new Intl.NumberFormat(MONEY_LOCALE, {
      style: 'currency',
      currency,
      minimumFractionDigits: min,
      maximumFractionDigits: max,
    });
  } catch {
    return null;
  }
}

/** Money text for integer cents in the "en-KE" currency format: 300 gives "Ksh 3", 350 "Ksh 3.50". */
export function formatKES(cents: number, options: FormatKESOptions = {}): string {
  const c = typeof cents === 'number' && Number.isFinite(cents) ? cents : 0;
  const max = fractionDigits(options.maximumFractionDigits, 2);
  // A minimum above the maximum would make the formatter throw; the wider of the two wins.
  const min = fractionDigits(options.minimumFractionDigits, c % 100 === 0 ? 0 : Math.min(2, max));
  const digits = { min, max: Math.max(min, max) };
  // A code the formatter rejects (not three letters) falls back to shillings rather than failing.
  const format =
    currencyFormat(options.currency ?? DEFAULT_CURRENCY, digits.min, digits.max) ??
    currencyFormat(DEFAULT_CURRENCY, digits.min, digits.max);
  const text = format ? format.format(c / 100) : `${DEFAULT_CURRENCY} ${(c / 100).toFixed(digits.max)}`;
  return options.showPositiveSign && c > 0 && !text.startsWith('-') ? `+${text}` : text;
}

/** Money text for decimal shillings, through cents (so 12.345 shows as 12.34). */
export function formatPrice(shillings: number, currency: string = DEFAULT_CURRENCY): string {
  return formatKES(toCents(shillings), { currency });
}

export function isCents(value: unknown): value is number {
  return typeof value === 'number' && Number.isInteger(value);
}

/** Sum of the list's finite numbers; anything else counts as 0. */
export function sumCents(values: readonly unknown[]): number {
  let total = 0;
  for (const v of values) if (typeof v === 'number' && Number.isFinite(v)) total += v;
  return total;
}
