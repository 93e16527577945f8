// Dates and amounts as the order screens show them.
import { formatKES, formatPrice, MONEY_LOCALE, toCents } from '../money';

function dateOf(value: string | undefined): Date | null {
  if (!value) return null;
  const d = new Date(value);
  return Number.isNaN(d.getTime()) ? null : d;
}

// Newer ICU puts a narrow no-break space before "pm"; the screens write a plain one.
const plainSpaces = (text: string) => text.replace(/[\u202f\u00a0]/g, ' ');

function time12(d: Date): string {
  return plainSpaces(d.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' })).toLowerCase();
}

/** "Dec 5 at 3:07 pm", in local time; empty when the time is missing or unreadable. */
export function tabDate(value: string | undefined): string {
  const d = dateOf(value);
  if (!d) return '';
  return `${d.toLocaleDateString('en-US', { month: 'short', day: 'numeric' })} at ${time12(d)}`;
}

/** Short month, day and time, for timeline entries. */
export function shortDateTime(value: string | undefined): string {
  const d = dateOf(value);
  if (!d) return '';
  return plainSpaces(
    d.toLocaleString(MONEY_LOCALE, { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' }),
  );
}

/** Long date with time, for the order details card. */
export function longDateTime(value: string | undefined): string {
  const d = dateOf(value);
  if (!d) return '';
  return plainSpaces(
    d.toLocaleString(MONEY_LOCALE, {
      year: 'numeric',
      month: 'long',
      day: 'numeric',
      hour: 'numeric',
      minute: '2-digit',
    }),
  );
}

function sameDay(a: Date, b: Date): boolean {
  return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();
}

/** "Today 3:07 pm", "Yesterday", or "Dec 5" (with the year when it is not this year). */
export function relativeDay(value: string | undefined, now: Date): string {
  const d = dateOf(value);
  if (!d) return '';
  if (sameDay(d, now)) return `Today ${time12(d)}`;
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (sameDay(d, yesterday)) return 'Yesterday';
  const withYear = d.getFullYear() !== now.getFullYear();
  return d.toLocaleDateString(MONEY_LOCALE, {
    month: 'short',
    day: 'numeric',
    ...(withYear ? { year: 'numeric' } : {}),
  });
}

const amount = (value: number | undefined) =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0;

/** The tab's and archived list's money: `formatPrice` in the order's currency. */
export function listMoney(value: number | undefined, currency?: string): string {
  return formatPrice(amount(value), currency || 'KES');
}

/** The detail's money: the "en-KE" currency format with exactly two decimals. */
export function money2(value: number | undefined, currency = 'KES'): string {
  return formatKES(toCents(amount(value)), { currency, minimumFractionDigits: 2, maximumFractionDigits: 2 });
}

/** "1,234.50": two decimals without a currency, for messages that name it themselves. */
export function plain2(value: number | undefined): string {
  return amount(value).toLocaleString(MONEY_LOCALE, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
}
