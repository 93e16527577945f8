// Request ids and the scope every assistant store belongs to.
import { IVRA_REQUEST_ID } from './limits';

function randomHex(bytes: number): string {
  const buf = new Uint8Array(bytes);
  crypto.getRandomValues(buf);
  return Array.from(buf, (b) => b.toString(16).padStart(2, '0')).join('');
}

function defaultRequestId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `${Date.now().toString(16)}-${randomHex(16)}`;
}

let factory: () => string = defaultRequestId;

/** Replaces the id generator (tests); null restores the default. */
export function setIvraRequestIdFactory(next: (() => string) | null): void {
  factory = next ?? defaultRequestId;
}

/** A fresh request id; one from a replaced generator that breaks the id rule is replaced by a default one. */
export function nextIvraRequestId(): string {
  const id = factory();
  return typeof id === 'string' && IVRA_REQUEST_ID.test(id) ? id : defaultRequestId();
}

export interface IvraScopeInput {
  sellerId?: string | null;
  staffId?: string | null;
  isStaff: boolean;
}

/** "{seller}:{acting user}"; null when signed out or when a staff sign-in lacks its staff id. */
export function ivraScopeKey(input: IvraScopeInput | null): string | null {
  if (!input?.sellerId) return null;
  if (input.isStaff) return input.staffId ? `${input.sellerId}:${input.staffId}` : null;
  return `${input.sellerId}:${input.sellerId}`;
}
