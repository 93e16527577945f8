// What the cashier types on the sheet: cash on the keypad, the quick cash chips, the customer's
// M-Pesa number, the buyer's KRA PIN and a promoter code.
import { MONEY_LOCALE } from '../money';

export const CASH_MAX_CHARS = 7;
export const KIOSK_PHONE_MAX_DIGITS = 10;
export const MIN_PHONE_DIGITS = 9;
export const KRA_PIN_PATTERN = /^[AP]\d{9}[A-Z]$/;
export const KRA_PIN_MAX = 11;
export const PROMOTER_CODE_MAX = 16;

export type CashKey = '0' | '1' | '2' | '3' | '4' | '5' | '6' | '7' | '8' | '9' | '00' | 'back' | 'clear';

/** The cash typed as a number; empty or unreadable text is 0. */
export function cashReceived(text: string): number {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) ? n : 0;
}

/** Text for "Exact": the amount without grouping, with cents only when it has them. */
export function exactCashText(sale: number): string {
  const cents = Math.round(sale * 100);
  return cents % 100 === 0 ? String(cents / 100) : (cents / 100).toFixed(2);
}

/** The text after a key press; a refused press returns the text unchanged. */
export function pressCashKey(text: string, key: CashKey): string {
  if (key === 'clear') return '';
  if (key === 'back') return text.slice(0, -1);
  // A text with a point came from "Exact": typing starts over rather than extending it.
  const base = text.includes('.') ? '' : text;
  const next = (base + key).replace(/^0+(?=\d)/, '');
  return next.length > CASH_MAX_CHARS ? text : next;
}

/** Typed or pasted text as an amount: digits and one point, at most as long as the keypad allows. */
export function cleanCashText(text: string): string {
  const [whole = '', ...rest] = text.replace(/[^0-9.]/g, '').split('.');
  const joined = rest.length ? `${whole}.${rest.join('').slice(0, 2)}` : whole;
  const next = joined.replace(/^0+(?=\d)/, '');
  return next.length > CASH_MAX_CHARS ? next.slice(0, CASH_MAX_CHARS) : next;
}

/** Up to three amounts above the sale a customer is likely to hand over. */
export function quickCashAmounts(sale: number): number[] {
  if (!(sale > 0)) return [];
  const out: number[] = [];
  for (const step of [50, 100, 500, 1000]) {
    const up = Math.ceil(sale / step) * step;
    if (up > sale && !out.includes(up)) out.push(up);
  }
  const beyond = 1000 * Math.ceil(sale / 1000) + 1000;
  if (!out.includes(beyond)) out.push(beyond);
  return out.slice(0, 3);
}

export function quickCashLabel(amount: number): string {
  return new Intl.NumberFormat(MONEY_LOCALE).format(amount);
}

export function phoneDigits(phone: string): number {
  return phone.replace(/\D/g, '').length;
}

export function phoneReady(phone: string): boolean {
  return phoneDigits(phone) >= MIN_PHONE_DIGITS;
}

/** A press on the kiosk's phone pad: digits only, at most ten. */
export function pressPhoneKey(digits: string, key: string): string {
  if (key === 'clear') return '';
  if (key === 'back') return digits.slice(0, -1);
  if (!/^\d$/.test(key) || digits.length >= KIOSK_PHONE_MAX_DIGITS) return digits;
  return digits + key;
}

/** "0712 345 678" once past seven digits, "0712 34" past four. */
export function groupKioskPhone(digits: string): string {
  if (digits.length > 7) return `${digits.slice(0, 4)} ${digits.slice(4, 7)} ${digits.slice(7)}`;
  if (digits.length > 4) return `${digits.slice(0, 4)} ${digits.slice(4)}`;
  return digits;
}

export function typedPin(text: string): string {
  return text.toUpperCase().slice(0, KRA_PIN_MAX);
}

export function typedPromoterCode(text: string): string {
  return text.toUpperCase().slice(0, PROMOTER_CODE_MAX);
}

export function pinValid(pin: string): boolean {
  return KRA_PIN_PATTERN.test(pin);
}
