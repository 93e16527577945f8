// Short-lived drafts the assistant prepared, staged for one scope until a form takes them. Pure: the
// stores in stores/ivraDrafts.ts hold the entries and supply the scope, the clock and the keys.
import { IVRA_LIMITS, IVRA_MAX_DRAFTS } from './limits';
import {
  isCalendarDate,
  isObject,
  parseIvraOrderAction,
  type IvraExpenseAction,
  type IvraOrderAction,
} from './contract';

export interface IvraDraftEntry<T> {
  key: string;
  scope: string;
  expires: number;
  value: T;
}

export const IVRA_SIGN_IN_MESSAGE = 'Sign in to review Ivra drafts.';
export const IVRA_TOO_MANY_DRAFTS = 'Review or discard your existing Ivra drafts before preparing more.';

export interface IvraDraftKind<T> {
  validate(value: unknown): T;
  ttlMs: number;
  deniedMessage: string;
  expiredMessage: string;
}

export interface IvraDraftAccess {
  scope: string | null;
  allowed: boolean;
}

function check(access: IvraDraftAccess, deniedMessage: string): string {
  if (!access.scope) throw new Error(IVRA_SIGN_IN_MESSAGE);
  if (!access.allowed) throw new Error(deniedMessage);
  return access.scope;
}

/** Adds a draft: validated again, other scopes' and expired entries dropped, at most 20 live. */
export function stageIvraDraft<T>(
  kind: IvraDraftKind<T>,
  entries: readonly IvraDraftEntry<T>[],
  access: IvraDraftAccess,
  value: unknown,
  now: number,
  key: string,
): IvraDraftEntry<T>[] {
  const scope = check(access, kind.deniedMessage);
  const valid = kind.validate(value);
  const live = entries.filter((e) => e.scope === scope && e.expires > now);
  if (live.length >= IVRA_MAX_DRAFTS) throw new Error(IVRA_TOO_MANY_DRAFTS);
  return [...live, { key, scope, expires: now + kind.ttlMs, value: valid }];
}

export function peekIvraDraft<T>(
  kind: IvraDraftKind<T>,
  entries: readonly IvraDraftEntry<T>[],
  access: IvraDraftAccess,
  key: string,
  now: number,
): T {
  const scope = check(access, kind.deniedMessage);
  const entry = entries.find((e) => e.key === key);
  if (!entry || entry.scope !== scope || entry.expires <= now) throw new Error(kind.expiredMessage);
  return kind.validate(entry.value);
}

/** The expense draft rules once more, each with its own message. */
export function validateIvraExpenseDraft(value: unknown): IvraExpenseAction {
  if (!isObject(value) || value.type !== 'expense_draft') throw new Error('Invalid Ivra expense draft.');
  const allowed = ['type', 'amount_cents', 'currency', 'date', 'payee', 'note'];
  if (!Object.keys(value).every((k) => allowed.includes(k))) throw new Error('Invalid Ivra expense draft.');
  const amount = value.amount_cents;
  if (
    value.currency !== 'KES' ||
    typeof amount !== 'number' ||
    !Number.isSafeInteger(amount) ||
    amount < 1 ||
    amount > IVRA_LIMITS.maxAmountCents
  )
    throw new Error('Ivra must provide a positive, valid KES expense amount.');
  const text = (v: unknown, max: number) =>
    v === undefined || (typeof v === 'string' && v.trim().length <= max);
  if (!text(value.payee, IVRA_LIMITS.payeeLength)) throw new Error('Invalid Ivra expense payee.');
  if (!text(value.note, IVRA_LIMITS.noteLength)) throw new Error('Invalid Ivra expense note.');
  if (value.date !== undefined && !isCalendarDate(value.date)) throw new Error('Invalid Ivra expense date.');
  const out: IvraExpenseAction = { type: 'expense_draft', amount_cents: amount, currency: 'KES' };
  if (typeof value.date === 'string') out.date = value.date;
  if (typeof value.payee === 'string' && value.payee.trim()) out.payee = value.payee.trim();
  if (typeof value.note === 'string' && value.note.trim()) out.note = value.note.trim();
  return out;
}

export function validateIvraOrderDraft(value: unknown): IvraOrderAction {
  const parsed = parseIvraOrderAction(value);
  if (!parsed) throw new Error('Ivra prepared an invalid order draft.');
  return parsed;
}

export const IVRA_EXPENSE_DRAFTS: IvraDraftKind<IvraExpenseAction> = {
  validate: validateIvraExpenseDraft,
  ttlMs: 900_000,
  deniedMessage: 'You do not have permission to record expenses.',
  expiredMessage: 'This Ivra draft has expired or belongs to another session. Ask Ivra to prepare it again.',
};

export const IVRA_ORDER_DRAFTS: IvraDraftKind<IvraOrderAction> = {
  validate: validateIvraOrderDraft,
  ttlMs: 900_000,
  deniedMessage: 'You do not have permission to create orders.',
  expiredMessage:
    'This Ivra order draft has expired or belongs to another session. Ask Ivra to prepare it again.',
};
