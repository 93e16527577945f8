// Number and date texts printed on receipts. Kept in one module so the shared money library can
// replace the number formatting here in one place.

const amountFormat = new Intl.NumberFormat('en-KE', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const saleTimeFormat = new Intl.DateTimeFormat('en-KE', { dateStyle: 'short', timeStyle: 'short' });

/** Grouped amount with exactly two decimals, e.g. 1,234.50; anything not a finite number prints as 0.00. */
export function formatAmount(amount: number | null | undefined): string {
  return amountFormat.format(typeof amount === 'number' && Number.isFinite(amount) ? amount : 0);
}

export function formatSaleTime(date: Date): string {
  return saleTimeFormat.format(date);
}

export function formatTestPageTime(date: Date): string {
  return date.toLocaleString('en-KE');
}
