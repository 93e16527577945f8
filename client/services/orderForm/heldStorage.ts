// The order-form create whose answer was lost, kept on the device until the service answers, so a
// reload cannot forget its key: sent again after a reload, it still finds the order instead of
// making a second one.
import {
  hasRequestKey,
  isObject,
  parseSellerRecord,
  sellerRecordSlot,
  type KeyValue,
} from '../held/sellerRecord';
import type { HeldCreate } from './submit';

export const HELD_CREATE_KEY = 'tendora.orders.held_create';

export interface StoredHeldCreate {
  /** The shop the request belongs to; another shop's sign-in never sends it. */
  sellerId: string;
  held: HeldCreate;
}

/** The stored record when it has the shape the form sends, else null. */
export function parseHeldCreate(text: string | null): StoredHeldCreate | null {
  const parsed = parseSellerRecord<HeldCreate>(
    text,
    'held',
    (h) =>
      (h.kind === 'paid' || h.kind === 'invoice') &&
      isObject(h.body) &&
      Array.isArray(h.body.items) &&
      typeof h.pin === 'string' &&
      hasRequestKey(h),
  );
  return parsed && { sellerId: parsed.sellerId, held: parsed.value };
}

export interface HeldCreateStorage {
  load(sellerId: string): HeldCreate | null;
  save(sellerId: string, held: HeldCreate): void;
  clear(): void;
}

/** Over the web view's local storage; a storage that throws keeps nothing and breaks nothing. */
export function localHeldCreate(store: KeyValue | null): HeldCreateStorage {
  const slot = sellerRecordSlot(
    store,
    HELD_CREATE_KEY,
    '[orders] Could not keep the unconfirmed order on this device',
  );
  return {
    load(sellerId) {
      const stored = parseHeldCreate(slot.read());
      return stored && stored.sellerId === sellerId ? stored.held : null;
    },
    save: (sellerId, held) => slot.write(JSON.stringify({ sellerId, held })),
    clear: slot.clear,
  };
}
