// In-memory table stores over the key-value store: one per synchronised table, with immutable
// snapshots (screens compare by identity), change listeners and debounced persistence of the rows
// that changed, one record per row.
import { SYNC_TABLES, type AnyRow, type SyncTableName, type SyncTableRows } from '../records';
import { KEYS, storage, type PackMerge, type WriteOp } from './keyValue';
import { onOtherTabs, tellOtherTabs } from './tabs';

export { SYNC_TABLES };

export type RowOp = 'upsert' | 'delete';

export interface TableSnapshot<R> {
  rows: ReadonlyMap<string, R>;
  version: number;
}

export const FLUSH_DELAY_MS = 200;
/** Loose row records that make the table's records be packed again. */
export const COMPACT_AFTER = 1_000;
/** Packing waits for the table's writes to pause this long, so it never holds up a burst of them. */
export const COMPACT_QUIET_MS = 1_000;
const PACK_ROWS = 2_000;

function hasId(row: unknown): row is AnyRow {
  return (
    typeof row === 'object' &&
    row !== null &&
    typeof (row as { _id?: unknown })._id === 'string' &&
    (row as { _id: string })._id !== ''
  );
}

function callAll(listeners: Iterable<() => void>): void {
  for (const listener of listeners) {
    try {
      listener();
    } catch {
      // One broken screen must not stop the others from hearing about the change.
    }
  }
}

// Rows are never edited in place, so each one's JSON text can be kept and reused.
const rowText = new WeakMap<object, string>();

export function serializeRow(row: AnyRow): string {
  let text = rowText.get(row);
  if (text === undefined) {
    text = JSON.stringify(row);
    rowText.set(row, text);
  }
  return text;
}

function isDeletion(row: AnyRow): boolean {
  return typeof row.deleted_at === 'string' && row.deleted_at !== '';
}

/**
 * The storage change that makes a row's record match the given state (undefined: deleted). While the
 * table has packs, a deleted row keeps a record saying so, or its packed copy would come back.
 */
export function rowWrite(table: SyncTableName, id: string, row: AnyRow | undefined): WriteOp {
  if (row !== undefined) return { key: KEYS.row(table, id), text: serializeRow(row) };
  return {
    key: KEYS.row(table, id),
    deletion: JSON.stringify({ _id: id, deleted_at: new Date().toISOString() }),
    packs: KEYS.packs(table),
  };
}

// A pack is a JSON list whose first element lists the ids of the rows after it, one row per line:
// packing reads that line and leaves packs its loose records do not touch as they are, and a
// touched pack is cut into rows without parsing them. Reading a table skips the id list, which has
// no `_id`. Packs of the earlier layout (rows only) are parsed once and rewritten.
function packText(rows: readonly (readonly [string, string])[]): string {
  const parts = ['[', JSON.stringify({ ids: rows.map(([id]) => id) })];
  for (const [, row] of rows) parts.push('\n,', row);
  parts.push('\n]');
  return parts.join('');
}

function packIds(text: string): string[] | null {
  if (!text.startsWith('[{"ids":')) return null;
  const cut = text.indexOf('\n');
  try {
    const header = JSON.parse(text.slice(1, cut < 0 ? -1 : cut)) as { ids?: unknown };
    return Array.isArray(header.ids) && header.ids.every((id) => typeof id === 'string') ? header.ids : null;
  } catch {
    return null;
  }
}

/** The rows of a pack as id and text; null when it is unreadable. */
function packRows(text: string): [string, string][] | null {
  const ids = packIds(text);
  if (ids) {
    const lines = text.split('\n');
    if (lines.length === ids.length + 2) return ids.map((id, i) => [id, (lines[i + 1] ?? '').slice(1)]);
  }
  let rows: unknown;
  try {
    rows = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(rows)) return null;
  const out: [string, string][] = [];
  for (const row of rows) if (hasId(row) && !isDeletion(row)) out.push([row._id, JSON.stringify(row)]);
  return out;
}

/**
 * The packs of a table with its loose records laid over them; deletion records drop their rows. A
 * pack no loose record touches comes back as null (kept as stored); new rows fill the last pack and
 * then new ones.
 */
export const mergePacks: PackMerge = (packs, loose) => {
  // The later record of an id wins; null stands for a deletion.
  const changes = new Map<string, string | null>();
  for (const text of loose) {
    let row: unknown;
    try {
      row = JSON.parse(text);
    } catch {
      continue;
    }
    if (!hasId(row)) continue;
    // A row keeps to one line of its pack.
    changes.set(row._id, isDeletion(row) ? null : text.includes('\n') ? JSON.stringify(row) : text);
  }
  const out: (string | null)[] = [];
  const placed = new Set<string>();
  let last: [string, string][] | null = null;
  for (let n = 0; n < packs.length; n += 1) {
    const text = packs[n] ?? '';
    const ids = packIds(text);
    if (ids && !ids.some((id) => changes.has(id) || placed.has(id))) {
      for (const id of ids) placed.add(id);
      out.push(null);
      continue;
    }
    const kept: [string, string][] = [];
    for (const [id, row] of packRows(text) ?? []) {
      if (placed.has(id)) continue;
      placed.add(id);
      const change = changes.get(id);
      if (change === null) continue;
      kept.push([id, change ?? row]);
    }
    out.push(packText(kept));
    if (n === packs.length - 1) last = kept;
  }
  const fresh: [string, string][] = [];
  for (const [id, row] of changes) if (row !== null && !placed.has(id)) fresh.push([id, row]);
  if (fresh.length === 0) return out;
  // Top up the last pack before starting new ones, so packs stay few.
  const at = packs.length - 1;
  const lastText = packs[at];
  if (lastText !== undefined) {
    const rows: [string, string][] = last ?? packRows(lastText) ?? [];
    if (rows.length < PACK_ROWS) {
      const room = fresh.splice(0, PACK_ROWS - rows.length);
      const all = rows.concat(room);
      out[at] = packText(all);
    }
  }
  for (let i = 0; i < fresh.length; i += PACK_ROWS) {
    const chunk = fresh.slice(i, i + PACK_ROWS);
    out.push(packText(chunk));
  }
  return out;
};

export interface ApplyOptions {
  /** The service's answer to this device's own write: it is the row's current version whatever its stamp. */
  authoritative?: boolean;
}

export class TableStore<R extends AnyRow = AnyRow> {
  readonly name: SyncTableName;
  private snapshot: TableSnapshot<R> = { rows: new Map(), version: 0 };
  private readonly listeners = new Set<() => void>();
  private dirty = new Set<string>();
  private flushTimer: ReturnType<typeof setTimeout> | null = null;
  private chain: Promise<void> = Promise.resolve();
  private hydration: Promise<void> | null = null;
  private hydrated = false;
  // Ids written before the stored rows were read: their newer state must not be overwritten by them.
  private touchedBeforeHydration = new Set<string>();
  // Loose row records written since the last packing.
  private loose = 0;
  private compacting = false;
  private compactTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(name: SyncTableName) {
    this.name = name;
  }

  getSnapshot = (): TableSnapshot<R> => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  hydrate(): Promise<void> {
    if (this.hydrated) return Promise.resolve();
    this.hydration ??= this.readStored();
    return this.hydration;
  }

  private async readStored(): Promise<void> {
    const stored = await this.enqueueStorage(() => this.readRecords());
    // A clear while the read was running makes the stored rows belong to an ended session.
    if (this.hydrated) return;
    this.hydrated = true;
    this.hydration = null;
    const touched = this.touchedBeforeHydration;
    this.touchedBeforeHydration = new Set();
    if (stored.length === 0) {
      if (this.snapshot.version === 0) this.snapshot = { rows: this.snapshot.rows, version: 1 };
      return;
    }
    const rows = new Map<string, R>();
    for (const row of stored) {
      if (!hasId(row) || touched.has(row._id)) continue;
      if (isDeletion(row)) rows.delete(row._id);
      else rows.set(row._id, row as R);
    }
    if (rows.size === 0 && this.snapshot.version > 0) return;
    for (const [id, row] of this.snapshot.rows) rows.set(id, row);
    this.replace(rows);
  }

  /**
   * The stored rows, packed ones first and loose records after them (a later one wins); a whole-table
   * value left by an earlier version is moved into row records first.
   */
  private async readRecords(): Promise<unknown[]> {
    const stored = await this.readRows();
    this.loose = stored.loose.length;
    if (this.loose >= COMPACT_AFTER) void this.enqueueStorage(() => this.compact());
    return stored.packed.concat(stored.loose);
  }

  private async readRows(): Promise<{ packed: unknown[]; loose: unknown[] }> {
    // The three reads go out together: a start waits for the slowest, not for their sum.
    const [legacyValue, stored] = await Promise.all([
      storage.get(KEYS.table(this.name)),
      Promise.all([storage.scanLarge(KEYS.packs(this.name)), storage.scanValues(KEYS.rows(this.name))]).catch(
        // Unreadable storage reads as empty, as a missing table does; the next pull refills it.
        () => [[], []] as unknown[][],
      ),
    ]);
    const legacy = legacyValue as { rows?: unknown } | null;
    const [packs = [], rows = []] = stored;
    const packed = packs.flatMap((pack) => (Array.isArray(pack) ? (pack as unknown[]) : []));
    if (legacy === null) return { packed, loose: rows };
    const list: unknown[] = Array.isArray(legacy?.rows) ? legacy.rows : [];
    const recorded = new Set(rows.filter(hasId).map((row) => row._id));
    const ops: WriteOp[] = [];
    const moved: unknown[] = [];
    for (const row of list) {
      if (!hasId(row) || recorded.has(row._id)) continue;
      ops.push(rowWrite(this.name, row._id, row));
      moved.push(row);
    }
    // One transaction: the rows land and the old value goes together, or the old value stays.
    ops.push({ key: KEYS.table(this.name), remove: true });
    try {
      await storage.write(ops);
    } catch {
      // Tried again at the next start; the rows are served from the old value meanwhile.
    }
    return { packed, loose: [...moved, ...rows] };
  }

  // Packs every loose record into the packs, in one transaction of its own: it reads what is stored,
  // not the memory copy, so a write that lands meanwhile is neither lost nor undone.
  private async compact(): Promise<void> {
    if (this.compacting || !storage.canCompact()) return;
    this.compacting = true;
    try {
      await storage.compact(KEYS.rows(this.name), KEYS.packs(this.name), mergePacks);
      this.loose = 0;
    } catch {
      // The loose records stay as they are; packing is tried again later.
    } finally {
      this.compacting = false;
    }
  }

  private note(id: string): void {
    if (!this.hydrated) this.touchedBeforeHydration.add(id);
  }

  /** Rows from the service; an older version of a cached row is dropped. Returns whether anything changed. */
  applyRows(incoming: readonly unknown[], options: ApplyOptions = {}): boolean {
    let next: Map<string, R> | null = null;
    const changed: string[] = [];
    for (const row of incoming) {
      if (!hasId(row)) continue;
      const id = row._id;
      const current = (next ?? this.snapshot.rows).get(id);
      if (row.deleted_at) {
        this.note(id);
        if (current === undefined) continue;
        next ??= new Map(this.snapshot.rows);
        next.delete(id);
        changed.push(id);
        continue;
      }
      if (!options.authoritative && current !== undefined && typeof current.updated_at === 'string') {
        const incomingVersion = typeof row.updated_at === 'string' ? row.updated_at : '';
        if (incomingVersion < current.updated_at) continue;
        // The row as it is already held (a pull bringing back what a push just answered): neither
        // a new snapshot nor another write.
        if (incomingVersion === current.updated_at && serializeRow(row) === serializeRow(current)) continue;
      }
      next ??= new Map(this.snapshot.rows);
      next.set(id, row as R);
      changed.push(id);
      this.note(id);
    }
    if (!next) return false;
    this.replace(next);
    this.schedulePersist(changed);
    return true;
  }

  /** The user's own write: `delete` removes the row, `upsert` merges the sent fields over it. */
  applyLocal(op: RowOp, row: Partial<R> & { _id: string }): void {
    this.applyLocalQuiet(op, row);
    tellOtherTabs({ type: 'local', table: this.name, op, row });
  }

  /** A local write made in another tab. */
  applyLocalQuiet(op: RowOp, row: Partial<R> & { _id: string }): void {
    this.applyLocalMany([{ op, row }]);
  }

  /** Local writes applied together: one snapshot for all of them, not a copy of the table each. */
  applyLocalMany(writes: readonly { op: RowOp; row: Partial<R> & { _id: string } }[]): void {
    let next: Map<string, R> | null = null;
    const ids: string[] = [];
    for (const { op, row } of writes) {
      if (!hasId(row)) continue;
      next ??= new Map(this.snapshot.rows);
      if (op === 'delete') {
        next.delete(row._id);
      } else {
        next.set(row._id, { ...(next.get(row._id) ?? {}), ...row } as R);
      }
      this.note(row._id);
      ids.push(row._id);
    }
    if (!next) return;
    this.replace(next);
    this.schedulePersist(ids);
  }

  /** The row's record was stored by another write (the outbox's, in the same transaction as its entry). */
  markStored(id: string): void {
    this.dirty.delete(id);
  }

  clear(): Promise<void> {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.flushTimer = null;
    if (this.compactTimer !== null) clearTimeout(this.compactTimer);
    this.compactTimer = null;
    this.dirty = new Set();
    this.hydrated = true;
    this.hydration = null;
    this.touchedBeforeHydration = new Set();
    this.loose = 0;
    this.replace(new Map());
    return this.enqueueStorage(() =>
      storage
        .write([
          { prefix: KEYS.rows(this.name), removeAll: true },
          { prefix: KEYS.packs(this.name), removeAll: true },
          { key: KEYS.table(this.name), remove: true },
        ])
        .catch(() => undefined),
    );
  }

  /** Resolves once every storage operation appended so far has finished (tests and benches). */
  settled(): Promise<void> {
    return this.chain;
  }

  private replace(rows: Map<string, R>): void {
    this.snapshot = { rows, version: this.snapshot.version + 1 };
    callAll([...this.listeners]);
  }

  private schedulePersist(ids: readonly string[]): void {
    for (const id of ids) this.dirty.add(id);
    if (this.flushTimer !== null) return;
    this.flushTimer = setTimeout(() => {
      this.flushTimer = null;
      if (this.dirty.size === 0) return;
      void this.enqueueStorage(() => this.flush());
    }, FLUSH_DELAY_MS);
  }

  // The rows are read when the write runs, not when it was scheduled, so a write never stores an
  // older state than one queued before it.
  private async flush(): Promise<void> {
    const ids = this.dirty;
    if (ids.size === 0) return;
    this.dirty = new Set();
    const rows = this.snapshot.rows;
    const ops = [...ids].map((id) => rowWrite(this.name, id, rows.get(id)));
    try {
      // A row lost in a crash comes back with the next pull (or from its queued write).
      await storage.write(ops, { relaxed: true });
      this.loose += ops.length;
      if (this.loose >= COMPACT_AFTER) this.scheduleCompact();
    } catch {
      // The memory copy stays authoritative; these rows go with the next successful write.
      for (const id of ids) this.dirty.add(id);
    }
  }

  private scheduleCompact(): void {
    if (this.compactTimer !== null) clearTimeout(this.compactTimer);
    this.compactTimer = setTimeout(() => {
      this.compactTimer = null;
      // Writes still coming: the next flush starts the wait again.
      if (this.flushTimer !== null) return;
      void this.enqueueStorage(() => this.compact());
    }, COMPACT_QUIET_MS);
  }

  private enqueueStorage<T>(operation: () => Promise<T>): Promise<T> {
    const run = this.chain.then(operation);
    this.chain = run.then(
      () => undefined,
      () => undefined,
    );
    return run;
  }
}

const stores = new Map<SyncTableName, TableStore>(SYNC_TABLES.map((name) => [name, new TableStore(name)]));

export function getTableStore<T extends SyncTableName>(name: T): TableStore<SyncTableRows[T] & AnyRow> {
  const store = stores.get(name);
  if (!store) throw new Error(`Unknown sync table: ${name}`);
  return store as unknown as TableStore<SyncTableRows[T] & AnyRow>;
}

export function hydrateAll(): Promise<void> {
  return Promise.all(SYNC_TABLES.map((name) => getTableStore(name).hydrate())).then(() => undefined);
}

let cacheGeneration = 0;

export function getCacheGeneration(): number {
  return cacheGeneration;
}

export function clearAllTables(): Promise<void> {
  cacheGeneration += 1;
  return Promise.all(SYNC_TABLES.map((name) => getTableStore(name).clear())).then(() => undefined);
}

/** The table's rows as a list, in no particular order. */
export function readTable<T extends SyncTableName>(name: T): (SyncTableRows[T] & AnyRow)[] {
  return [...getTableStore(name).getSnapshot().rows.values()];
}

export function allTablesEmpty(): boolean {
  return SYNC_TABLES.every((name) => getTableStore(name).getSnapshot().rows.size === 0);
}

onOtherTabs((message) => {
  if (message.type !== 'local') return;
  const store = stores.get(message.table as SyncTableName);
  store?.applyLocalQuiet(message.op, message.row as AnyRow);
});
