// The failure vocabulary: every error the assistant's calls can meet becomes one record the panel knows
// how to show and whether to offer a retry with the same request id, a new one, or none.
import { isApiError } from '../api/http';
import { IVRA_LIMITS, IVRA_NOT_AVAILABLE_MESSAGE, IvraContractError } from './limits';
import { isObject } from './contract';

export type IvraFailureKind =
  | 'cancelled'
  | 'invalid'
  | 'network'
  | 'disabled'
  | 'permission'
  | 'not_found'
  | 'conflict'
  | 'limit'
  | 'rate_limited'
  | 'unavailable'
  | 'server';

export type IvraRetry = 'same' | 'new' | 'none';

export interface IvraFailure {
  kind: IvraFailureKind;
  retry: IvraRetry;
  status?: number;
  code?: string;
  message: string;
}

type Row = [IvraFailureKind, IvraRetry, string];

const CODES: Record<string, Row> = {
  theme_media_unavailable: [
    'unavailable',
    'same',
    'Pixabay media could not be retrieved or imported. Please try again.',
  ],
  invalid_theme_media: [
    'conflict',
    'none',
    'This media recommendation expired or belongs to an older draft. Ask Ivra for new recommendations.',
  ],
  product_not_found: ['not_found', 'none', 'This product no longer exists in your store.'],
  product_photo_limit: [
    'limit',
    'none',
    'This product already has the maximum of 10 images. Remove one, then try again.',
  ],
  ivra_disabled: ['disabled', 'none', IVRA_NOT_AVAILABLE_MESSAGE],
  ivra_unavailable: ['unavailable', 'same', 'Ivra is temporarily unavailable. Retry in a moment.'],
  provider_unavailable: [
    'unavailable',
    'same',
    "Ivra's AI service is unavailable right now. Retry in a moment.",
  ],
  provider_timeout: ['unavailable', 'same', 'Ivra took too long to respond. Retry when ready.'],
  content_filtered: [
    'invalid',
    'none',
    "Ivra's AI safety filter blocked this message, sometimes by mistake. Discard it, rephrase and send again.",
  ],
  conversation_not_found: ['not_found', 'new', 'This conversation no longer exists.'],
  forbidden: ['permission', 'none', "You don't have access to Ivra for this store."],
  turn_in_progress: ['conflict', 'same', 'Ivra is still working on this message. Retry in a moment.'],
  conversation_busy: [
    'conflict',
    'same',
    'Ivra is still answering another message in this conversation. Retry in a moment.',
  ],
  idempotency_conflict: [
    'conflict',
    'new',
    'This message conflicted with an earlier request. Send it again.',
  ],
  retry_exhausted: [
    'conflict',
    'new',
    "This message can't be retried any more. Send it again as a new message.",
  ],
  conversation_limit: [
    'limit',
    'none',
    "You've reached the conversation limit. Delete an old conversation in History, then try again.",
  ],
  rate_limited: ['rate_limited', 'same', 'Too many requests to Ivra. Wait a moment, then retry.'],
  reconciliation_job_not_found: ['not_found', 'none', 'This reconciliation job no longer exists.'],
  reconciliation_in_progress: [
    'conflict',
    'none',
    'A reconciliation is already running for this account. Wait for it to finish.',
  ],
};

const DISABLED_REASONS: Record<string, string> = {
  disabled: 'It is switched off for this store.',
  data_policy_not_approved: "The data policy for Ivra hasn't been approved yet.",
  provider_not_configured: "Its AI provider hasn't been set up yet.",
  provider_config_invalid: 'Its AI provider setup needs attention.',
};

// Own properties only: a code of "constructor" must find nothing.
const lookup = <T>(table: Record<string, T>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;

export const IVRA_FALLBACK = "Ivra couldn't complete that request.";

function isAbort(err: unknown): boolean {
  if (isApiError(err)) return err.code === 'ERR_CANCELED';
  return err instanceof Error && (err.name === 'AbortError' || err.name === 'CanceledError');
}

/** The disabled banner: the fixed sentence and, when the service names a known reason, its sentence. */
export function ivraDisabledMessage(reason: unknown): string {
  const extra = typeof reason === 'string' ? lookup(DISABLED_REASONS, reason) : undefined;
  return extra ? `${IVRA_NOT_AVAILABLE_MESSAGE} ${extra}` : IVRA_NOT_AVAILABLE_MESSAGE;
}

export function ivraFailure(err: unknown, fallback: string = IVRA_FALLBACK): IvraFailure {
  if (isAbort(err)) return { kind: 'cancelled', retry: 'same', message: 'Request cancelled.' };
  if (err instanceof IvraContractError) return { kind: 'invalid', retry: 'same', message: err.message };
  if (!isApiError(err)) return { kind: 'server', retry: 'same', message: fallback };
  if (!err.response) {
    const message =
      err.code === 'ERR_TIMEOUT'
        ? 'Ivra took too long to respond. Retry when ready.'
        : "Couldn't reach Ivra. Check your connection and retry.";
    return { kind: 'network', retry: 'same', message };
  }
  const { status, data } = err.response;
  const body = isObject(data) ? data : {};
  const rawError = lookup(body, 'error');
  const bodyMessage = typeof rawError === 'string' ? rawError.trim().slice(0, IVRA_LIMITS.errorLength) : '';
  const rawCode = lookup(body, 'code');
  const code = typeof rawCode === 'string' && /^[a-z_]{1,64}$/.test(rawCode) ? rawCode : undefined;
  const base = { status, ...(code ? { code } : {}) };
  const row = code ? lookup(CODES, code) : undefined;
  if (row) {
    const [kind, retry, text] = row;
    const message = kind === 'disabled' ? ivraDisabledMessage(lookup(body, 'reason')) : bodyMessage || text;
    return { ...base, kind, retry, message };
  }
  const said = bodyMessage || fallback;
  if (code?.startsWith('invalid_')) return { ...base, kind: 'invalid', retry: 'none', message: said };
  if (status === 401 || status === 403)
    return {
      ...base,
      kind: 'permission',
      retry: 'none',
      message: bodyMessage || "You don't have access to Ivra for this store.",
    };
  if (status === 404)
    return {
      ...base,
      kind: 'not_found',
      retry: 'new',
      message: bodyMessage || 'This conversation no longer exists.',
    };
  if (status === 429) {
    const [kind, retry, text] = CODES.rate_limited as Row;
    return { ...base, kind, retry, message: bodyMessage || text };
  }
  if (status >= 400 && status < 500) return { ...base, kind: 'invalid', retry: 'none', message: said };
  return { ...base, kind: 'server', retry: 'same', message: said };
}
