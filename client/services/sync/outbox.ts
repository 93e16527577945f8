// The persistent queue of the user's own writes that the service has not confirmed yet.
//
// Each entry is its own record, so a change stores only the entries it touches. Changes run under a
// lock shared by all tabs; a revision counter stored with every change tells a tab that another one
// wrote meanwhile and its copy must be read again. An entry that has gone out to the service is
// marked `sent_at` in storage first; from then on it never absorbs a newer write of its row, because
// the service answers a repeated mutation id with `dedup` and would drop the newer row.
//
// The same state record holds this device's receipt code and sequence, advanced in the transaction
// that stores the sale, so two tabs never hand out the same offline receipt number.
import { isSyncTable, type AnyRow, type SyncTableName } from '../records';
import { mintId } from './ids';
import { KEYS, StaleWriteError, storage, type WriteOp } from './keyValue';
import { getTableStore, hydrateAll, rowWrite, type RowOp } from './tables';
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

interface OutboxState {
  /** Bumped by every stored change. */
  rev: number;
  /** The next record key number. */
  next: number;
  /** Two base-36 characters naming this device within the shop. */
  device_code: string;
  /** The code came from the service (until then it is a random one). */
  device_assigned: boolean;
  /** The next offline receipt number of this device. */
  receipt_next: number;
}

let entries: OutboxEntry[] = [];
// The storage key suffix of each entry, by mutation id; it fixes the entry's place in the queue.
const recordKeys = new Map<string, string>();
let state: OutboxState | null = null;
// The state record's text as this tab last read or stored it; undefined when not known. A change
// made on it stores only if the record still reads so, which spares reading it before each change.
let stateText: string | null | undefined;
let hydrated = false;
let hydration: Promise<void> | null = null;
const listeners = new Set<(list: OutboxEntry[]) => void>();

const RECEIPT_SPACE = 36 ** 4;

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

function randomDeviceCode(): string {
  const buf = new Uint32Array(1);
  globalThis.crypto.getRandomValues(buf);
  return ((buf[0] ?? 0) % 1296).toString(36).padStart(2, '0').toUpperCase();
}

function readState(value: unknown): OutboxState | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Partial<OutboxState>;
  if (typeof v.rev !== 'number' || typeof v.next !== 'number') return null;
  const code = typeof v.device_code === 'string' && /^[0-9A-Z]{2}$/.test(v.device_code) ? v.device_code : '';
  return {
    rev: v.rev,
    next: v.next,
    device_code: code || randomDeviceCode(),
    device_assigned: code !== '' && v.device_assigned === true,
    receipt_next: code && typeof v.receipt_next === 'number' ? v.receipt_next : 0,
  };
}

function freshState(): OutboxState {
  return { rev: 0, next: 0, device_code: randomDeviceCode(), device_assigned: false, receipt_next: 0 };
}

function recordKey(n: number): string {
  // Fixed width keeps key order equal to queue order.
  return n.toString(36).padStart(10, '0');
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

/** Reads the stored entries in queue order, moving a whole-list value of an earlier version into records. */
async function loadEntries(
  current: OutboxState,
): Promise<{ list: OutboxEntry[]; keys: Map<string, string> }> {
  const records = await storage.scan(KEYS.outboxEntries);
  const list: OutboxEntry[] = [];
  const keys = new Map<string, string>();
  for (const [key, value] of records) {
    if (isEntry(value) && !keys.has(value.id)) {
      list.push(value);
      keys.set(value.id, key);
    }
  }
  const legacy = await storage.getOrThrow(KEYS.outbox);
  if (legacy === null) return { list, keys };
  const moved: OutboxEntry[] = [];
  const ops: WriteOp[] = [];
  for (const entry of Array.isArray(legacy) ? legacy.filter(isEntry) : []) {
    if (keys.has(entry.id)) continue;
    const key = recordKey(current.next);
    current.next += 1;
    keys.set(entry.id, key);
    moved.push(entry);
    ops.push({ key: KEYS.outboxEntry(key), text: JSON.stringify(entry) });
  }
  // The old list goes in the transaction that stores its entries, so no queued sale is ever lost.
  ops.push({ key: KEYS.outbox, remove: true });
  const migrated = { ...current, rev: current.rev + 1 };
  ops.push({ key: KEYS.outboxState, text: JSON.stringify(migrated) });
  try {
    await storage.write(ops);
    Object.assign(current, migrated);
  } catch {
    // The old list stays stored and is moved at the next read; its entries are served meanwhile.
  }
  return { list: [...moved, ...list], keys };
}

/**
 * Brings this tab's copy up to the stored one (under the lock) and returns the state to change.
 * Storage that cannot be read leaves this tab's copy in charge.
 */
async function syncFromStorage(): Promise<OutboxState> {
  try {
    const text = await storage.getTextOrThrow(KEYS.outboxState);
    const stored = readState(parseState(text));
    const current = stored ?? state ?? freshState();
    if (!hydrated || !state || stored === null || stored.rev !== state.rev) {
      const { list, keys } = await loadEntries(current);
      entries = list;
      recordKeys.clear();
      for (const [id, key] of keys) recordKeys.set(id, key);
    }
    state = current;
    // Moving an earlier whole-list value stores the state anew: its text is read again next time.
    stateText = current.rev === stored?.rev ? text : undefined;
    return { ...current };
  } catch {
    state ??= freshState();
    stateText = undefined;
    return { ...state };
  }
}

function parseState(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

interface Change {
  ops: WriteOp[];
  list: OutboxEntry[];
  strict: boolean;
}

/**
 * Runs a change of the outbox under the lock (the caller holds it). `plan` builds the change from
 * the state it is given and this tab's entries, or answers null for no change; when this tab's copy
 * turns out to be stale, it is read again and `plan` runs once more.
 */
async function transact(plan: (next: OutboxState) => Change | null): Promise<void> {
  for (let fresh = false; ; fresh = true) {
    const known = !fresh && hydrated && state !== null && stateText !== undefined;
    const next = known && state ? { ...state } : await syncFromStorage();
    const change = plan(next);
    if (!change) return;
    try {
      await commit(change.ops, next, change.list, change.strict, known ? stateText : undefined);
      return;
    } catch (err) {
      if (!(err instanceof StaleWriteError) || fresh) throw err;
    }
  }
}

export function hydrateOutbox(): Promise<void> {
  if (hydrated) return Promise.resolve();
  hydration ??= (async () => {
    await hydrateAll();
    await withLock('outbox', async () => {
      if (hydrated) return;
      await syncFromStorage();
      hydrated = true;
      showQueuedWrites(entries);
      announce();
    });
  })();
  return hydration;
}

// The page may have closed before a table's debounced write: a queued write still shows in its
// table, unless the table already holds a newer version of the row. One snapshot per table, so a
// start with thousands of queued sales does not copy the table for each.
function showQueuedWrites(list: readonly OutboxEntry[]): void {
  const byTable = new Map<SyncTableName, { op: RowOp; row: AnyRow }[]>();
  // The version each row has after the writes taken so far, where one of them touched it.
  const shown = new Map<string, string | undefined>();
  for (const entry of list) {
    const key = `${entry.table}/${entry.row._id}`;
    const version = shown.has(key)
      ? shown.get(key)
      : getTableStore(entry.table).getSnapshot().rows.get(entry.row._id)?.updated_at;
    if (entry.op === 'upsert' && (version ?? '') > (entry.row.updated_at ?? '')) continue;
    shown.set(key, entry.op === 'delete' ? undefined : (entry.row.updated_at ?? version));
    let writes = byTable.get(entry.table);
    if (!writes) byTable.set(entry.table, (writes = []));
    writes.push({ op: entry.op, row: entry.row });
  }
  for (const [table, writes] of byTable) getTableStore(table).applyLocalMany(writes);
}

/** Stores the changes with the next revision in one transaction, then takes them over in memory. */
async function commit(
  ops: WriteOp[],
  next: OutboxState,
  list: OutboxEntry[],
  strict: boolean,
  expect?: string | null,
): Promise<void> {
  next.rev += 1;
  const text = JSON.stringify(next);
  const check: WriteOp[] = expect === undefined ? [] : [{ key: KEYS.outboxState, expect }];
  try {
    // Queued writes and sent marks must survive a crash; a lost removal or failure count only
    // repeats a send the service recognises.
    await storage.write([...check, ...ops, { key: KEYS.outboxState, text }], { relaxed: !strict });
    stateText = text;
  } catch (err) {
    if (strict || err instanceof StaleWriteError) throw err;
    stateText = undefined;
    // The memory list stays authoritative for this run.
  }
  state = next;
  entries = list;
  announce();
  tellOtherTabs({ type: 'outbox' });
}

function entryWrite(entry: OutboxEntry): WriteOp {
  return { key: KEYS.outboxEntry(recordKeys.get(entry.id) ?? ''), text: JSON.stringify(entry) };
}

/** "OFF-" followed by the device code and four base-36 characters of its sequence. */
export function receiptNumber(deviceCode: string, seq: number): string {
  const digits = (seq % RECEIPT_SPACE).toString(36).padStart(4, '0');
  return `OFF-${deviceCode}${digits}`.toUpperCase();
}

/** Queues a write and applies it to the local table; rejects with OutboxStorageError when it could not be stored. */
export function enqueue(mutation: Mutation): Promise<OutboxEntry> {
  return queue(mutation, null);
}

/**
 * Queues a local sale whose row is built with the device's next receipt number, taken in the same
 * transaction that stores it.
 */
export function enqueueSale(id: string, build: (receiptNumber: string) => AnyRow): Promise<OutboxEntry> {
  return queue({ table: 'orders', op: 'upsert', row: { _id: '' }, id }, build);
}

async function queue(
  mutation: Mutation,
  build: ((receiptNumber: string) => AnyRow) | null,
): Promise<OutboxEntry> {
  await hydrateOutbox();
  const now = Date.now();
  return withLock('outbox', async () => {
    const id = mutation.id ?? mintId(now);
    const store = getTableStore(mutation.table);
    let queued: OutboxEntry | null = null;
    let added: string | null = null;
    let before: AnyRow | undefined;
    try {
      await transact((next) => {
        let row = mutation.row;
        if (build) {
          row = build(receiptNumber(next.device_code, next.receipt_next));
          next.receipt_next += 1;
        }
        const entry: OutboxEntry = {
          id,
          table: mutation.table,
          op: mutation.op,
          row,
          client_time: new Date(now).toISOString(),
          tries: 0,
          enqueued_at: now,
        };
        const list = entries.slice();
        const at = list.findIndex(
          (e) => e.table === entry.table && e.row._id === row._id && e.sent_at === undefined,
        );
        queued = entry;
        added = null;
        const existing = list[at];
        if (existing) {
          queued = { ...entry, id: existing.id };
          if (existing.last_error !== undefined) queued.last_error = existing.last_error;
          list[at] = queued;
        } else {
          recordKeys.set(entry.id, recordKey(next.next));
          added = entry.id;
          next.next += 1;
          list.push(entry);
        }
        // The row's record goes in the same transaction as its entry: a crash never leaves one
        // without the other.
        before = store.getSnapshot().rows.get(row._id);
        const merged = entry.op === 'delete' ? undefined : ({ ...(before ?? {}), ...row } as AnyRow);
        return { ops: [entryWrite(queued), rowWrite(entry.table, row._id, merged)], list, strict: true };
      });
    } catch (err) {
      if (added !== null) recordKeys.delete(added);
      throw new OutboxStorageError(err);
    }
    const entry = queued as OutboxEntry | null;
    if (!entry) throw new OutboxStorageError(new Error('nothing was queued'));
    const unchanged = store.getSnapshot().rows.get(entry.row._id) === before;
    store.applyLocal(entry.op, entry.row);
    if (unchanged) store.markStored(entry.row._id);
    return entry;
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

// Changes the given entries: `change` answers the new entry, or null to remove it. Only the records
// of those entries are written, so the cost follows the batch, not the length of the queue.
// `change` answers the new entry for one of `ids`, or null to remove it. Afterwards the first
// `markFirst` entries are marked sent at `at`. Nothing is written when nothing changed.
async function update(
  ids: readonly string[],
  change: (entry: OutboxEntry) => OutboxEntry | null,
  { strict = false, markFirst = 0, at = Date.now() } = {},
): Promise<void> {
  if (ids.length === 0 && markFirst === 0) return;
  const wanted = new Set(ids);
  const removed: string[] = [];
  await withLock('outbox', async () => {
    await transact(() => {
      const ops: WriteOp[] = [];
      const list: OutboxEntry[] = [];
      removed.length = 0;
      for (const entry of entries) {
        if (!wanted.has(entry.id)) {
          list.push(entry);
          continue;
        }
        const changed = change(entry);
        if (changed === null) {
          ops.push({ key: KEYS.outboxEntry(recordKeys.get(entry.id) ?? ''), remove: true });
          removed.push(entry.id);
        } else {
          if (changed !== entry) ops.push(entryWrite(changed));
          list.push(changed);
        }
      }
      let marked = false;
      for (let i = 0; i < Math.min(markFirst, list.length); i += 1) {
        const entry = list[i];
        if (!entry || entry.sent_at !== undefined) continue;
        const sent = { ...entry, sent_at: at };
        list[i] = sent;
        ops.push(entryWrite(sent));
        marked = true;
      }
      if (ops.length === 0) return null;
      return { ops, list, strict: strict || marked };
    });
    for (const id of removed) recordKeys.delete(id);
  });
}

export function removeByIds(ids: readonly string[]): Promise<void> {
  return update(ids, () => null);
}

export function markFailed(ids: readonly string[], error: string): Promise<void> {
  return update(ids, (e) => ({ ...e, tries: e.tries + 1, last_error: error }));
}

/** Marks entries as sent, in storage, before their batch goes out; rejects when that could not be stored. */
export function markSent(ids: readonly string[], at: number = Date.now()): Promise<void> {
  const wanted = new Set(ids);
  // Marked already, with the answer to the pass before.
  if (entries.every((e) => !wanted.has(e.id) || e.sent_at !== undefined)) return Promise.resolve();
  return update(ids, (e) => (e.sent_at === undefined ? { ...e, sent_at: at } : e), { strict: true, at });
}

/**
 * The answer to a push pass in one transaction: removes the confirmed and refused entries, counts a
 * try on the failed ones and, when the next pass follows at once, marks its `markNext` entries as
 * sent already, so that pass needs no write of its own before sending.
 */
export function settleBatch(
  done: readonly string[],
  failed: readonly string[],
  error: string,
  markNext = 0,
): Promise<void> {
  const gone = new Set(done);
  const settle = (e: OutboxEntry) =>
    gone.has(e.id) ? null : { ...e, tries: e.tries + 1, last_error: error };
  const ids = [...done, ...failed];
  // Sent marks that cannot be stored leave the next pass to mark its own entries.
  return update(ids, settle, { markFirst: markNext }).catch(() => update(ids, settle));
}

/**
 * Takes the device code the service handed out at sign-in. A new code starts a fresh receipt
 * sequence; anything that is not two base-36 characters is ignored.
 */
export async function setDeviceCode(code: unknown): Promise<void> {
  if (typeof code !== 'string' || !/^[0-9a-zA-Z]{2}$/.test(code)) return;
  const upper = code.toUpperCase();
  await hydrateOutbox();
  await withLock('outbox', () =>
    transact((next) => {
      if (next.device_assigned && next.device_code === upper) return null;
      if (next.device_code !== upper) next.receipt_next = 0;
      next.device_code = upper;
      next.device_assigned = true;
      return { ops: [], list: entries, strict: false };
    }),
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

/** The rows with a queued write that has not gone out yet, as table, "/" and `_id`. */
export function unsentRows(): Set<string> {
  const rows = new Set<string>();
  for (const e of entries) if (e.sent_at === undefined) rows.add(`${e.table}/${e.row._id}`);
  return rows;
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
    // The receipt code and sequence stay: a number handed out once must not come back.
    const next = await syncFromStorage().catch(() => state ?? freshState());
    entries = [];
    recordKeys.clear();
    hydrated = true;
    hydration = null;
    next.rev += 1;
    state = next;
    const text = JSON.stringify(next);
    stateText = undefined;
    await storage
      .write([
        { prefix: KEYS.outboxEntries, removeAll: true },
        { key: KEYS.outbox, remove: true },
        { key: KEYS.outboxState, text },
      ])
      .then(() => {
        stateText = text;
      })
      .catch(() => undefined);
    announce();
  });
}

// Another tab changed the stored list: take it over, so pending counts and pushes follow.
onOtherTabs((message) => {
  if (message.type !== 'outbox' || !hydrated) return;
  void withLock('outbox', async () => {
    const before = entries;
    await syncFromStorage();
    if (entries !== before) announce();
  });
});
