// The order-form create whose answer was lost, kept on the device until the service answers, so a
// reload cannot forget its key: sent again after a reload, it still finds the order instead of
// making a second one.
import type { HeldCreate } from './submit';

export const HELD_CREATE_KEY = 'tendora.orders.held_create';

export interface StoredHeldCreate {
  /** The shop the request belongs to; another shop's sign-in never sends it. */
  sellerId: string;
  held: HeldCreate;
}

type KeyValue = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** The stored record when it has the shape the form sends, else null. */
export function parseHeldCreate(text: string | null): StoredHeldCreate | null {
  if (!text) return null;
  let v: unknown;
  try {
    v = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(v) || typeof v.sellerId !== 'string' || !isObject(v.held)) return null;
  const h = v.held;
  const key = h.key;
  if (
    (h.kind !== 'paid' && h.kind !== 'invoice') ||
    !isObject(h.body) ||
    !Array.isArray(h.body.items) ||
    typeof h.pin !== 'string' ||
    !isObject(key) ||
    typeof key.key !== 'string' ||
    key.key === '' ||
    typeof key.signature !== 'string'
  )
    return null;
  return { sellerId: v.sellerId, held: h as unknown as HeldCreate };
}

export interface HeldCreateStorage {
  load(sellerId: string): HeldCreate | null;
  save(sellerId: string, held: HeldCreate): void;
  clear(): void;
}

/** Over the web view's local storage; a storage that throws keeps nothing and breaks nothing. */
export function localHeldCreate(store: KeyValue | null): HeldCreateStorage {
  return {
    load(sellerId) {
      try {
        const stored = parseHeldCreate(store?.getItem(HELD_CREATE_KEY) ?? null);
        return stored && stored.sellerId === sellerId ? stored.held : null;
      } catch {
        return null;
      }
    },
    save(sellerId, held) {
      try {
        store?.setItem(HELD_CREATE_KEY, JSON.stringify({ sellerId, held }));
      } catch (err) {
        console.warn('[orders] Could not keep the unconfirmed order on this device', err);
      }
    },
    clear() {
      try {
        store?.removeItem(HELD_CREATE_KEY);
      } catch {
        // Nothing stored.
      }
    },
  };
}
