// Number and date texts printed on receipts. Amounts are rounded by the same "en-KE" number format
// the till's screens use, so a receipt never shows a cent the screen did not.
import { MONEY_LOCALE } from '../money';

const amountFormat = new Intl.NumberFormat(MONEY_LOCALE, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  // An amount that rounds to no cents prints as 0.00, never -0.00.
  signDisplay: 'negative',
});
const saleTimeFormat = new Intl.DateTimeFormat(MONEY_LOCALE, { dateStyle: 'short', timeStyle: 'short' });

/** Grouped amount with exactly two decimals, e.g. 1,234.50; anything not a finite number prints as 0.00. */
export function formatAmount(amount: number | null | undefined): string {
  return amountFormat.format(typeof amount === 'number' && Number.isFinite(amount) ? amount : 0);
}

export function formatSaleTime(date: Date): string {
  return saleTimeFormat.format(date);
}

export function formatTestPageTime(date: Date): string {
  return date.toLocaleString(MONEY_LOCALE);
}
