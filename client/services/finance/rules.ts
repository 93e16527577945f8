// Bookkeeping input rules: amounts in cents, business dates in Nairobi time, payee tax ids, receipt
// files and the fields of a money account. Plain functions; failures throw a FinanceInputError.

export class FinanceInputError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'FinanceInputError';
  }
}

const AMOUNT = /^\d+(?:\.\d{1,2})?$/;
const MAX_STORABLE_CENTS = 9007199254740991n;

/** Text such as "12.5" as integer cents, computed exactly. */
export function parseExpenseAmount(text: string, allowZero = false): number {
  const trimmed = text.trim();
  if (!AMOUNT.test(trimmed))
    throw new FinanceInputError('Enter a KES amount with no more than two decimal places.');
  const [whole = '0', fraction = ''] = trimmed.split('.');
  const cents = BigInt(whole) * 100n + BigInt(fraction.padEnd(2, '0'));
  // A figure past what the books can store is a different mistake from a zero.
  if (cents > MAX_STORABLE_CENTS) throw new FinanceInputError('Enter a smaller KES amount.');
  if (cents === 0n && !allowZero) throw new FinanceInputError('Enter an amount greater than zero.');
  return Number(cents);
}

const EAST_AFRICA_OFFSET_MS = 10_800_000;

/** The calendar date in Nairobi (UTC+3) of a time or a date text, as YYYY-MM-DD. */
export function businessDate(value: string | number | Date): string {
  const ms = value instanceof Date ? value.getTime() : typeof value === 'number' ? value : Date.parse(value);
  if (!Number.isFinite(ms)) throw new FinanceInputError('Invalid business date.');
  const shifted = new Date(ms + EAST_AFRICA_OFFSET_MS);
  if (Number.isNaN(shifted.getTime())) throw new FinanceInputError('Invalid business date.');
  return shifted.toISOString().slice(0, 10);
}

export function businessToday(now: number = Date.now()): string {
  return businessDate(now);
}

const DATE = /^\d{4}-\d{2}-\d{2}$/;

/** A payment date: real, not in the future, and on or after the books start date when there is one. */
export function validateExpenseDate(
  text: string,
  booksStart?: string | null,
  now: number = Date.now(),
): string {
  if (!DATE.test(text)) throw new FinanceInputError('Enter the date as YYYY-MM-DD.');
  const midnight = new Date(`${text}T00:00:00.000Z`);
  if (Number.isNaN(midnight.getTime()) || midnight.toISOString().slice(0, 10) !== text)
    throw new FinanceInputError('Enter a valid calendar date.');
  if (text > businessToday(now))
    throw new FinanceInputError('An expense payment cannot be dated in the future.');
  if (booksStart) {
    const start = businessDate(booksStart);
    if (text < start) throw new FinanceInputError(`Expenses must be dated on or after ${start}.`);
  }
  return text;
}

const KRA_PIN = /^[AP]\d{9}[A-Z]$/;
const ID_NUMBER = /^\d{6,10}$/;

export function normalizePayeeTaxId(text: string): string {
  const normalized = text.replace(/\s+/g, '').toUpperCase();
  if (normalized && !KRA_PIN.test(normalized) && !ID_NUMBER.test(normalized))
    throw new FinanceInputError('Enter a valid KRA PIN (e.g. P051234567X) or ID number.');
  return normalized;
}

export const RECEIPT_TYPES = ['image/jpeg', 'image/png', 'image/webp', 'application/pdf'] as const;
export const MAX_RECEIPTS = 5;
export const MAX_RECEIPT_BYTES = 10_485_760;

/** Why a chosen file cannot be attached, or null when it can. */
export function receiptFileProblem(file: { type: string; size: number }): string | null {
  if (!(RECEIPT_TYPES as readonly string[]).includes(file.type))
    return 'Choose a JPEG, PNG, WebP image or PDF receipt.';
  if (file.size > MAX_RECEIPT_BYTES) return 'Receipt must be no larger than 10 MB.';
  return null;
}

const LOOPBACK = /^(127(?:\.\d{1,3}){3}|localhost|\[::1\])$/;

/**
 * A receipt link is opened only over https; a plain http link only when it points at the service this
 * client talks to on this machine (the local cloud during development).
 */
export function isSecureReceiptURL(url: string, serviceHost: string): boolean {
  let link: URL;
  try {
    link = new URL(url);
  } catch {
    return false;
  }
  if (link.protocol === 'https:') return true;
  try {
    const service = new URL(serviceHost);
    return link.protocol === 'http:' && LOOPBACK.test(link.hostname) && link.origin === service.origin;
  } catch {
    return false;
  }
}

export interface AccountDraft {
  name: string;
  kind: 'bank' | 'mpesa';
  institution: string;
  account_reference: string;
}

/** The account's fields trimmed, or the reason they cannot be saved. */
export function validateAccountDraft(draft: AccountDraft): AccountDraft {
  const out = {
    name: draft.name.trim(),
    kind: draft.kind,
    institution: draft.institution.trim(),
    account_reference: draft.account_reference.trim(),
  };
  if (!out.name || out.name.length > 100 || out.institution.length > 100 || out.account_reference.length > 50)
    throw new FinanceInputError(
      'Enter an account name (up to 100 characters), institution (up to 100), and reference (up to 50).',
    );
  if (/\d{9}/.test(out.account_reference))
    throw new FinanceInputError(
      'Use the last four digits or a short account identifier, not a full account or phone number.',
    );
  return out;
}
