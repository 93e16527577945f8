// The sale request whose answer was lost, kept on the device from before it is sent until the
// service answers. A reload or crash then cannot forget it: the till finds it on its next start and
// confirms it on the same key, so the cart is never recorded a second time under a new one.
import {
  hasRequestKey,
  isObject,
  parseSellerRecord,
  sellerRecordSlot,
  type KeyValue,
} from '../held/sellerRecord';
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

const KINDS = ['sale', 'mpesa', 'card'];
const METHODS = ['cash', 'mpesa', 'card'];

/** The stored record when it has the shape the till sends, else null. */
export function parseHeldSale(text: string | null): StoredHeldSale | null {
  const parsed = parseSellerRecord<HeldRequest>(text, 'request', (r) => {
    const snapshot = r.snapshot;
    return (
      KINDS.includes(r.kind as string) &&
      METHODS.includes(r.method as string) &&
      isObject(r.body) &&
      hasRequestKey(r) &&
      isObject(snapshot) &&
      Array.isArray(snapshot.lines) &&
      isObject(snapshot.amounts)
    );
  });
  return parsed && { sellerId: parsed.sellerId, request: parsed.value };
}

/** Over the web view's local storage; a storage that throws keeps nothing and breaks nothing. */
export function localHeldStorage(store: KeyValue | null): HeldStorage {
  const slot = sellerRecordSlot(
    store,
    HELD_SALE_KEY,
    '[tender] Could not keep the unconfirmed sale on this device',
  );
  return {
    load: () => parseHeldSale(slot.read()),
    save: (held) => slot.write(JSON.stringify(held)),
    clear: slot.clear,
  };
}
