// Which shop the local tables, outbox and sync metadata on this device belong to.
//
// A session that ends because its token ran out keeps the shop's unsent writes (a till back online after an
// offline day must not lose the day's cash sales at its first request). They stay tied to the seller's _id:
// the same shop signing in again sends them; another shop signing in first sets them aside, so nothing of
// one shop is mixed into another's session, and they return when their shop signs in again.

export const OWNER_KEY = 'sync_owner';
export const PARKED_PREFIX = 'parked_outbox.';

export interface QueuedWrite {
  id: string;
  table: string;
  op: 'upsert' | 'delete';
  row: Record<string, unknown>;
}

export interface ShopDataDeps {
  hydrateOutbox(): Promise<void>;
  outboxSnapshot(): readonly QueuedWrite[];
  enqueue(write: QueuedWrite): Promise<unknown>;
  clearAllTables(): Promise<void>;
  clearOutbox(): Promise<void>;
  clearSyncMeta(): Promise<void>;
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
}

export interface QueuedCounts {
  /** Offline sales (order writes) not yet confirmed by the service. */
  sales: number;
  /** Every unsent write, sales included. */
  total: number;
}

export class ShopDataError extends Error {
  override name = 'ShopDataError';
}

export const PARK_FAILED_MESSAGE =
  'This device still holds unsent sales of another shop and could not set them aside. Sign in to that shop to send them first.';

function readParked(storage: ShopDataDeps['storage'], sellerId: string): QueuedWrite[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(PARKED_PREFIX + sellerId) ?? '[]');
    return Array.isArray(parsed)
      ? parsed.filter(
          (e): e is QueuedWrite =>
            typeof e === 'object' &&
            e !== null &&
            typeof e.id === 'string' &&
            typeof e.table === 'string' &&
            !!e.row,
        )
      : [];
  } catch {
    return [];
  }
}

function park(storage: ShopDataDeps['storage'], sellerId: string, entries: readonly QueuedWrite[]): void {
  const byId = new Map(readParked(storage, sellerId).map((e) => [e.id, e]));
  for (const e of entries) byId.set(e.id, { id: e.id, table: e.table, op: e.op, row: e.row });
  try {
    storage.setItem(PARKED_PREFIX + sellerId, JSON.stringify([...byId.values()]));
  } catch (cause) {
    throw new ShopDataError(PARK_FAILED_MESSAGE, { cause });
  }
}

async function clearLocal(deps: ShopDataDeps): Promise<void> {
  await deps.clearAllTables();
  await deps.clearOutbox();
  await deps.clearSyncMeta();
}

export function countQueued(entries: readonly QueuedWrite[]): QueuedCounts {
  return { sales: entries.filter((e) => e.table === 'orders').length, total: entries.length };
}

/** Makes the local data the given shop's before its sync engine starts. */
export async function claimShopData(sellerId: string, deps: ShopDataDeps): Promise<void> {
  const owner = deps.storage.getItem(OWNER_KEY);
  if (owner && owner !== sellerId) {
    await deps.hydrateOutbox();
    const entries = deps.outboxSnapshot();
    if (entries.length > 0) park(deps.storage, owner, entries);
    await clearLocal(deps);
  }
  deps.storage.setItem(OWNER_KEY, sellerId);

  const parked = readParked(deps.storage, sellerId);
  if (parked.length === 0) return;
  await deps.hydrateOutbox();
  // Entries go back under their own mutation ids, so one the service already took is answered as a repeat.
  for (const entry of parked) await deps.enqueue(entry);
  deps.storage.removeItem(PARKED_PREFIX + sellerId);
}

/** A chosen logout: the current shop's tables, outbox and metadata go; other shops' parked sales stay. */
export async function discardShopData(deps: ShopDataDeps): Promise<void> {
  await clearLocal(deps);
  deps.storage.removeItem(OWNER_KEY);
}
