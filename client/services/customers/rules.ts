// What every customer screen derives from a customer record: names, consent, amounts, recency and
// the KRA PIN check. Pure: no React, no network.
import { MONEY_LOCALE, fmtMoney } from '../money';
import type { Customer } from '../records/customer';

export const NONE = '—';
export const UNNAMED = 'Unnamed';

/** First and last name, else the e-mail, else "Unnamed". */
export function displayName(c: Pick<Customer, 'first_name' | 'last_name' | 'email'>): string {
  const name = [c.first_name, c.last_name]
    .map((part) => part?.trim())
    .filter(Boolean)
    .join(' ');
  return name || c.email?.trim() || UNNAMED;
}

/** The first letters of the display name's first two words, upper-cased; "?" when there are none. */
export function initials(c: Pick<Customer, 'first_name' | 'last_name' | 'email'>): string {
  const letters = displayName(c)
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? '')
    .join('')
    .toUpperCase();
  return letters || '?';
}

/** The first address's city and country, else a dash. */
export function locationOf(c: Pick<Customer, 'addresses'>): string {
  const first = c.addresses?.[0];
  const parts = [first?.city, first?.country].filter((p): p is string => Boolean(p?.trim()));
  return parts.length ? parts.join(', ') : NONE;
}

/** E-mail marketing consent: the `email` flag of `marketing_consent`, else the older `marketing_opt_in`. */
export function isSubscribed(c: Pick<Customer, 'marketing_consent' | 'marketing_opt_in'>): boolean {
  const flag = c.marketing_consent?.email;
  if (typeof flag === 'boolean') return flag;
  return c.marketing_opt_in === true;
}

const finite = (n: unknown): number => (typeof n === 'number' && Number.isFinite(n) ? n : 0);

function wholeKes(shillings: number): string {
  // The same "Ksh" form as every other amount on screen.
  return fmtMoney(Math.round(shillings));
}

const known = (n: unknown): n is number => typeof n === 'number' && Number.isFinite(n);

/** The list's amount spent: `total_spent` is in cents there; a row without it shows a dash. */
export function listSpent(c: Pick<Customer, 'total_spent'>): string {
  return known(c.total_spent) ? wholeKes(c.total_spent / 100) : NONE;
}

/** "3 orders", or a dash for a row that does not carry its count. */
export function listOrders(c: Pick<Customer, 'total_orders'>): string {
  if (!known(c.total_orders)) return NONE;
  return `${c.total_orders} ${c.total_orders === 1 ? 'order' : 'orders'}`;
}

/** Figures of the customer page, which come in shillings. */
export function statAmount(shillings: unknown): string {
  return wholeKes(finite(shillings));
}

/** Store credit is kept per currency in cents; the page shows the sum in shillings. */
export function storeCreditAmount(credit: Record<string, unknown> | null | undefined): string {
  const cents = Object.values(credit ?? {}).reduce<number>((sum, v) => sum + finite(v), 0);
  return statAmount(cents / 100);
}

const DAY_MS = 86_400_000;

/** "today" within a day, then days, months and years ago. */
export function recency(at: string | null | undefined, now: Date): string | null {
  const ms = at ? Date.parse(at) : NaN;
  if (Number.isNaN(ms)) return null;
  const days = Math.max(0, (now.getTime() - ms) / DAY_MS);
  if (days < 1) return 'today';
  if (days < 30) return `${Math.floor(days)} days ago`;
  const months = Math.floor(days / 30);
  if (months < 12) return `${months} months ago`;
  return `${Math.floor(days / 365)} years ago`;
}

/** The purchase rhythm from the average days between orders. */
export function rhythm(days: number | null | undefined): string | null {
  if (typeof days !== 'number' || !Number.isFinite(days)) return null;
  if (days < 1) return 'multiple / day';
  if (days < 30) return `every ~${Math.round(days)} days`;
  if (days < 360) return `every ~${Math.round(days / 30)} months`;
  return `every ~${Math.round(days / 360)} yr`;
}

/** The later of the last sign-in and the last order. */
export function lastActiveAt(
  c: Pick<Customer, 'last_login_at'>,
  lastOrderAt: string | null | undefined,
): string | null {
  const times = [c.last_login_at, lastOrderAt ?? undefined]
    .map((t) => (t ? Date.parse(t) : NaN))
    .filter((t) => !Number.isNaN(t));
  return times.length ? new Date(Math.max(...times)).toISOString() : null;
}

export const KRA_PIN_PATTERN = /^[AP]\d{9}[A-Z]$/;
export const KRA_PIN_ERROR = 'KRA PIN looks wrong - expected e.g. P051234567X';

/** The PIN as it is stored: without surrounding blanks, in capitals. */
export function cleanKraPin(raw: string | null | undefined): string {
  return (raw ?? '').trim().toUpperCase();
}

/** The cleaned PIN, or the error to show; an empty PIN is allowed (it clears the stored one). */
export function checkKraPin(raw: string | null | undefined): { pin: string } | { error: string } {
  const pin = cleanKraPin(raw);
  if (pin && !KRA_PIN_PATTERN.test(pin)) return { error: KRA_PIN_ERROR };
  return { pin };
}

/** The date a customer joined, as the header shows it. */
export function joinDate(at: string | undefined): string {
  const ms = at ? Date.parse(at) : NaN;
  if (Number.isNaN(ms)) return '';
  return new Date(ms).toLocaleDateString(MONEY_LOCALE, { year: 'numeric', month: 'short', day: 'numeric' });
}

/** A record id as one path segment, so an id from the address bar cannot reach another route. */
export function pathId(id: string): string {
  return encodeURIComponent(id);
}
