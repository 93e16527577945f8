// The persisted session keys (plain local-storage keys, outside the sync prefix) and the two getters the
// sync engine takes from the session.
import { apiBase } from '../config';

export const SESSION_KEYS = {
  token: 'auth_token',
  seller: 'seller_data',
  staff: 'staff_data',
} as const;

function storage(): Storage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

export function readSessionKey(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeSessionKey(key: string, value: string): void {
  storage()?.setItem(key, value);
}

export function removeSessionKey(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // A storage that refuses removal leaves nothing else to do.
  }
}

export function readStoredToken(): string | null {
  return readSessionKey(SESSION_KEYS.token) || null;
}

/** Resolves to the stored bearer token, or null. */
export async function getToken(): Promise<string | null> {
  return readStoredToken();
}

/** The REST base URL of the merchant cloud service. */
export function getBaseURL(): string {
  return apiBase();
}
