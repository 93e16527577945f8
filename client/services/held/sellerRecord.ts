// One unconfirmed request kept in the web view's storage under the shop it belongs to, so a reload
// or crash cannot forget its key. The record is `{ sellerId, [field]: value }`; a storage that throws
// keeps nothing and breaks nothing.

export type KeyValue = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

export function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** The stored record's shop and inner value, when it is JSON of that form and `isValid` accepts it. */
export function parseSellerRecord<T>(
  text: string | null,
  field: string,
  isValid: (value: Record<string, unknown>) => boolean,
): { sellerId: string; value: T } | null {
  if (!text) return null;
  let v: unknown;
  try {
    v = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(v) || typeof v.sellerId !== 'string') return null;
  const inner = v[field];
  if (!isObject(inner) || !isValid(inner)) return null;
  return { sellerId: v.sellerId, value: inner as unknown as T };
}

/** A stored request key as every held request carries it. */
export function hasRequestKey(value: Record<string, unknown>): boolean {
  const key = value.key;
  return isObject(key) && typeof key.key === 'string' && key.key !== '' && typeof key.signature === 'string';
}

export interface SellerRecordSlot {
  read(): string | null;
  write(text: string): void;
  clear(): void;
}

/** The storage key's get, set and remove, each one failing quietly (the write with a warning). */
export function sellerRecordSlot(store: KeyValue | null, key: string, warning: string): SellerRecordSlot {
  return {
    read() {
      try {
        return store?.getItem(key) ?? null;
      } catch {
        return null;
      }
    },
    write(text) {
      try {
        store?.setItem(key, text);
      } catch (err) {
        console.warn(warning, err);
      }
    },
    clear() {
      try {
        store?.removeItem(key);
      } catch {
        // Nothing stored.
      }
    },
  };
}
