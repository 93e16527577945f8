// The sale request whose answer was lost, kept on the device from before it is sent until the
// service answers. A reload or crash then cannot forget it: the till finds it on its next start and
// confirms it on the same key, so the cart is never recorded a second time under a new one.
import type { HeldRequest } from './session';

export const HELD_SALE_KEY = 'tendora.pos.held_sale';

export interface StoredHeldSale {
  /** The shop the request belongs to; another shop's sign-in never sends it. */
  sellerId: string;
  request: HeldRequest;
}

export interface HeldStorage {
  load(): StoredHeldSale | null;
  save(held: StoredHeldSale): void;
  clear(): void;
}

type KeyValue = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

const KINDS = ['sale', 'mpesa', 'card'];
const METHODS = ['cash', 'mpesa', 'card'];

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** The stored record when it has the shape the till sends, else null. */
export function parseHeldSale(text: string | null): StoredHeldSale | null {
  if (!text) return null;
  let v: unknown;
  try {
    v = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(v) || typeof v.sellerId !== 'string' || !isObject(v.request)) return null;
  const r = v.request;
  const key = r.key;
  const snapshot = r.snapshot;
  if (
    !KINDS.includes(r.kind as string) ||
    !METHODS.includes(r.method as string) ||
    !isObject(r.body) ||
    !isObject(key) ||
    typeof key.key !== 'string' ||
    key.key === '' ||
    typeof key.signature !== 'string' ||
    !isObject(snapshot) ||
    !Array.isArray(snapshot.lines) ||
    !isObject(snapshot.amounts)
  )
    return null;
  return { sellerId: v.sellerId, request: r as unknown as HeldRequest };
}

/** Over the web view's local storage; a storage that throws keeps nothing and breaks nothing. */
export function localHeldStorage(store: KeyValue | null): HeldStorage {
  return {
    load() {
      try {
        return parseHeldSale(store?.getItem(HELD_SALE_KEY) ?? null);
      } catch {
        return null;
      }
    },
    save(held) {
      try {
        store?.setItem(HELD_SALE_KEY, JSON.stringify(held));
      } catch (err) {
        console.warn('[tender] Could not keep the unconfirmed sale on this device', err);
      }
    },
    clear() {
      try {
        store?.removeItem(HELD_SALE_KEY);
      } catch {
        // Nothing stored.
      }
    },
  };
}
