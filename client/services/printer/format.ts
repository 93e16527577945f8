// Number and date texts printed on receipts. Amounts take the shared money rules (display rounding
// through cents, the "en-KE" locale), so a receipt shows the same cents as the screens.
import { fromCents, MONEY_LOCALE, toCents } from '../money';

const amountFormat = new Intl.NumberFormat(MONEY_LOCALE, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  // An amount that rounds to no cents prints as 0.00, never -0.00.
  signDisplay: 'negative',
});
const saleTimeFormat = new Intl.DateTimeFormat(MONEY_LOCALE, { dateStyle: 'short', timeStyle: 'short' });

/** Grouped amount with exactly two decimals, e.g. 1,234.50; anything not a finite number prints as 0.00. */
export function formatAmount(amount: number | null | undefined): string {
  return amountFormat.format(fromCents(toCents(typeof amount === 'number' ? amount : 0)));
}

export function formatSaleTime(date: Date): string {
  return saleTimeFormat.format(date);
}

export function formatTestPageTime(date: Date): string {
  return date.toLocaleString(MONEY_LOCALE);
}
