// The persistent queue of the user's own writes that the service has not confirmed yet.
//
// Each change is a read-modify-write of the stored list under a lock shared by all tabs, so writes
// made in two tabs never overwrite each other's entries. An entry that has gone out to the service
// is marked `sent_at` in storage first; from then on it never absorbs a newer write of its row,
// because the service answers a repeated mutation id with `dedup` and would drop the newer row.
import { isSyncTable, type AnyRow, type SyncTableName } from '../records';
import { mintId } from './ids';
import { KEYS, storage } from './keyValue';
import { getTableStore, hydrateAll, type RowOp } from './tables';
import { onOtherTabs, tellOtherTabs, withLock } from './tabs';

export interface OutboxEntry {
  id: string;
  table: SyncTableName;
  op: RowOp;
  row: AnyRow;
  client_time: string;
  tries: number;
  enqueued_at: number;
  last_error?: string;
  /** When the entry first went out to the service (milliseconds); absent while never sent. */
  sent_at?: number;
}

export interface Mutation {
  table: SyncTableName;
  op: RowOp;
  row: AnyRow;
  id?: string;
}

/** The outbox could not be stored: the write was not queued and is not in the local table. */
export class OutboxStorageError extends Error {
  constructor(cause: unknown) {
    super('This change could not be saved on this device (storage is full or unavailable).', { cause });
    this.name = 'OutboxStorageError';
  }
}

let entries: OutboxEntry[] = [];
let hydrated = false;
let hydration: Promise<void> | null = null;
const listeners = new Set<(list: OutboxEntry[]) => void>();

function isEntry(value: unknown): value is OutboxEntry {
  if (typeof value !== 'object' || value === null) return false;
  const e = value as Partial<OutboxEntry>;
  return (
    typeof e.id === 'string' &&
    e.id !== '' &&
    isSyncTable(e.table) &&
    (e.op === 'upsert' || e.op === 'delete') &&
    typeof e.row === 'object' &&
    e.row !== null
  );
}

function sanitize(stored: unknown): OutboxEntry[] {
  return Array.isArray(stored) ? stored.filter(isEntry) : [];
}

function announce(): void {
  for (const listener of [...listeners]) {
    try {
      listener(entries.slice());
    } catch {
      // A listener's fault does not undo a change that is already stored.
    }
  }
}

export function hydrateOutbox(): Promise<void> {
  if (hydrated) return Promise.resolve();
  hydration ??= (async () => {
    await hydrateAll();
    await withLock('outbox', async () => {
      const stored = await storage.get(KEYS.outbox);
      if (hydrated) return;
      entries = sanitize(stored);
      hydrated = true;
      for (const entry of entries) showQueuedWrite(entry);
      announce();
    });
  })();
  return hydration;
}

// The page may have closed before a table's debounced write: a queued write still shows in its
// table, unless the table already holds a newer version of the row.
function showQueuedWrite(entry: OutboxEntry): void {
  const store = getTableStore(entry.table);
  const cached = store.getSnapshot().rows.get(entry.row._id);
  if (entry.op === 'upsert' && (cached?.updated_at ?? '') > (entry.row.updated_at ?? '')) return;
  store.applyLocalQuiet(entry.op, entry.row);
}

// The stored list is the truth shared by every tab; this tab's copy serves only when it cannot be read.
async function readShared(): Promise<OutboxEntry[]> {
  try {
    return sanitize(await storage.getOrThrow(KEYS.outbox));
  } catch {
    return entries.slice();
  }
}

async function commit(next: OutboxEntry[], strict: boolean): Promise<void> {
  if (strict) await storage.setOrThrow(KEYS.outbox, next);
  else await storage.set(KEYS.outbox, next);
  entries = next;
  announce();
  tellOtherTabs({ type: 'outbox' });
}

/** Queues a write and applies it to the local table; rejects with OutboxStorageError when it could not be stored. */
export async function enqueue(mutation: Mutation): Promise<OutboxEntry> {
  await hydrateOutbox();
  const now = Date.now();
  const entry: OutboxEntry = {
    id: mutation.id ?? mintId(now),
    table: mutation.table,
    op: mutation.op,
    row: mutation.row,
    client_time: new Date(now).toISOString(),
    tries: 0,
    enqueued_at: now,
  };
  return withLock('outbox', async () => {
    const list = await readShared();
    const at = list.findIndex(
      (e) => e.table === entry.table && e.row._id === entry.row._id && e.sent_at === undefined,
    );
    let queued = entry;
    const existing = list[at];
    if (existing) {
      queued = { ...entry, id: existing.id };
      if (existing.last_error !== undefined) queued.last_error = existing.last_error;
      list[at] = queued;
    } else {
      list.push(entry);
    }
    try {
      await commit(list, true);
    } catch (err) {
      throw new OutboxStorageError(err);
    }
    getTableStore(entry.table).applyLocal(entry.op, entry.row);
    return queued;
  });
}

export function enqueueUpsert(
  table: SyncTableName,
  row: AnyRow,
  options: { mutationId?: string } = {},
): Promise<OutboxEntry> {
  const withVersion = row.updated_at ? row : { ...row, updated_at: new Date().toISOString() };
  return enqueue({ table, op: 'upsert', row: withVersion, id: options.mutationId });
}

export function enqueueDelete(
  table: SyncTableName,
  id: string,
  options: { mutationId?: string } = {},
): Promise<OutboxEntry> {
  const now = new Date().toISOString();
  return enqueue({
    table,
    op: 'delete',
    row: { _id: id, deleted_at: now, updated_at: now },
    id: options.mutationId,
  });
}

export function nextBatch(n: number): OutboxEntry[] {
  return entries.slice(0, n);
}

async function update(
  ids: readonly string[],
  change: (list: OutboxEntry[], wanted: Set<string>) => OutboxEntry[],
  strict = false,
): Promise<void> {
  if (ids.length === 0) return;
  const wanted = new Set(ids);
  await withLock('outbox', async () => {
    const list = await readShared();
    await commit(change(list, wanted), strict);
  });
}

export function removeByIds(ids: readonly string[]): Promise<void> {
  return update(ids, (list, wanted) => list.filter((e) => !wanted.has(e.id)));
}

export function markFailed(ids: readonly string[], error: string): Promise<void> {
  return update(ids, (list, wanted) =>
    list.map((e) => (wanted.has(e.id) ? { ...e, tries: e.tries + 1, last_error: error } : e)),
  );
}

/** Marks entries as sent, in storage, before their batch goes out; rejects when that could not be stored. */
export function markSent(ids: readonly string[], at: number = Date.now()): Promise<void> {
  return update(
    ids,
    (list, wanted) =>
      list.map((e) => (wanted.has(e.id) && e.sent_at === undefined ? { ...e, sent_at: at } : e)),
    true,
  );
}

export function outboxSize(): number {
  return entries.length;
}

export function outboxSnapshot(): OutboxEntry[] {
  return entries.slice();
}

/** The current list itself, replaced (never edited) on every change, for identity-based views. */
export function outboxEntries(): readonly OutboxEntry[] {
  return entries;
}

export function subscribeOutbox(listener: (list: OutboxEntry[]) => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The newest queued upsert of a row, if any. */
export function latestQueuedUpsert(table: SyncTableName, id: string): OutboxEntry | undefined {
  for (let i = entries.length - 1; i >= 0; i -= 1) {
    const e = entries[i];
    if (e && e.table === table && e.op === 'upsert' && e.row._id === id) return e;
  }
  return undefined;
}

export async function clearOutbox(): Promise<void> {
  await withLock('outbox', async () => {
    entries = [];
    hydrated = true;
    hydration = null;
    await storage.remove(KEYS.outbox);
    announce();
  });
}

// Another tab changed the stored list: take it over, so pending counts and pushes follow.
onOtherTabs((message) => {
  if (message.type !== 'outbox' || !hydrated) return;
  void withLock('outbox', async () => {
    entries = await readShared();
    announce();
  });
});
