// How bookkeeping records are named on screen, and how their failures read.
import { isApiError } from '../api/http';
import type { ExpenseStatus, MoneyAccount } from '../api/accounting';

export type StatusTone = 'success' | 'warning' | 'critical' | 'neutral';

export function expenseStatusLabel(status: ExpenseStatus | string): { label: string; tone: StatusTone } {
  if (status === 'posted') return { label: 'Recorded', tone: 'success' };
  if (status === 'pending_approval') return { label: 'Awaiting review', tone: 'warning' };
  if (status === 'rejected') return { label: 'Rejected', tone: 'critical' };
  return { label: status, tone: 'neutral' };
}

const KNOWN_ACCOUNTS: Record<string, string> = { cash: 'Cash', mpesa: 'M-Pesa', bank: 'Bank' };

export function moneyAccountLabel(
  key: string,
  accounts: readonly Pick<MoneyAccount, 'key' | 'name'>[],
): string {
  const named = accounts.find((a) => a.key === key)?.name;
  return named || KNOWN_ACCOUNTS[key] || `Account (${key})`;
}

export const NO_ANSWER_MESSAGE =
  'Unable to connect. Check your connection and retry. Nothing has been confirmed as saved.';

function replyText(data: unknown): string | null {
  if (typeof data !== 'object' || data === null) return null;
  for (const key of ['message', 'error'] as const) {
    const value = (data as Record<string, unknown>)[key];
    if (typeof value === 'string' && value.trim()) return value;
  }
  return null;
}

/** The words for a failed bookkeeping call: the service's `message`, else its `error`, else the fallback. */
export function financeError(err: unknown, fallback: string): string {
  if (isApiError(err)) {
    if (!err.response) return NO_ANSWER_MESSAGE;
    return replyText(err.response.data) ?? fallback;
  }
  if (err instanceof Error && err.message) return err.message;
  return fallback;
}

/** True when the service looked at the request and refused its content, so nothing was recorded. */
export function expenseValidationRejected(err: unknown): boolean {
  return isApiError(err) && err.response?.status === 400;
}
