// The key that makes a sale request safe to resend. One `client_uuid` belongs to one exact request
// body: a resend after a lost answer carries the same key, so the service answers with the first
// result instead of recording the sale again, and only a changed body gets a new key.
import { isNetworkError } from '../sync';
import { stableJson } from './sale';

export interface SaleKey {
  key: string;
  /** The body the key was made for, without the key itself. */
  signature: string;
}

export function bodySignature(body: Record<string, unknown>): string {
  const { client_uuid: _ignored, ...rest } = body;
  return stableJson(rest);
}

/** The key for `body`: the previous one when the body is unchanged, else a new one. */
export function keyForBody(
  previous: SaleKey | null,
  body: Record<string, unknown>,
  mint: () => string,
): SaleKey {
  const signature = bodySignature(body);
  return previous && previous.signature === signature ? previous : { key: mint(), signature };
}

/**
 * What a failure means for the request: "refused" when the service answered (the sale was not
 * recorded and the inputs may change), "unknown" when no answer came (it may have been recorded,
 * so the request is held and may only be sent again unchanged).
 */
export function failureKind(err: unknown): 'refused' | 'unknown' {
  return isNetworkError(err) ? 'unknown' : 'refused';
}

/** The service's `error` text, else the failure's message, else the fallback. */
export function failureText(err: unknown, fallback: string): string {
  const data = (err as { response?: { data?: unknown } } | null)?.response?.data;
  const text = (data as { error?: unknown } | null | undefined)?.error;
  if (typeof text === 'string' && text.trim()) return text;
  const message = (err as { message?: unknown } | null)?.message;
  return typeof message === 'string' && message.trim() ? message : fallback;
}

export const HELD_TEXT =
  'Confirming the sale - the connection dropped before the service answered. Try again to send the same sale; it will not be recorded twice.';
