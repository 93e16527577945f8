// In-memory table stores over the key-value store: one per synchronised table, with immutable
// snapshots (screens compare by identity), change listeners and debounced persistence of the rows
// that changed, one record per row.
import { SYNC_TABLES, type AnyRow, type SyncTableName, type SyncTableRows } from '../records';
import { KEYS, storage, type WriteOp } from './keyValue';
import { onOtherTabs, tellOtherTabs } from './tabs';

export { SYNC_TABLES };

export type RowOp = 'upsert' | 'delete';

export interface TableSnapshot<R> {
  rows: ReadonlyMap<string, R>;
  version: number;
}

export const FLUSH_DELAY_MS = 200;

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

/** The storage change that makes a row's record match the given state (undefined: deleted). */
export function rowWrite(table: SyncTableName, id: string, row: AnyRow | undefined): WriteOp {
  return row === undefined
    ? { key: KEYS.row(table, id), remove: true }
    : { key: KEYS.row(table, id), text: serializeRow(row) };
}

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
      if (hasId(row) && !touched.has(row._id)) rows.set(row._id, row as R);
    }
    if (rows.size === 0 && this.snapshot.version > 0) return;
    for (const [id, row] of this.snapshot.rows) rows.set(id, row);
    this.replace(rows);
  }

  /** The stored rows; a whole-table value left by an earlier version is moved into row records first. */
  private async readRecords(): Promise<unknown[]> {
    const legacy = (await storage.get(KEYS.table(this.name))) as { rows?: unknown } | null;
    let rows: unknown[] = [];
    try {
      rows = await storage.scanValues(KEYS.rows(this.name));
    } catch {
      // Unreadable storage reads as empty, as a missing table does; the next pull refills it.
    }
    if (legacy === null) return rows;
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
    return [...moved, ...rows];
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
    if (!hasId(row)) return;
    const next = new Map(this.snapshot.rows);
    if (op === 'delete') {
      next.delete(row._id);
    } else {
      next.set(row._id, { ...(next.get(row._id) ?? {}), ...row } as R);
    }
    this.note(row._id);
    this.replace(next);
    this.schedulePersist([row._id]);
  }

  /** The row's record was stored by another write (the outbox's, in the same transaction as its entry). */
  markStored(id: string): void {
    this.dirty.delete(id);
  }

  clear(): Promise<void> {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.flushTimer = null;
    this.dirty = new Set();
    this.hydrated = true;
    this.hydration = null;
    this.touchedBeforeHydration = new Set();
    this.replace(new Map());
    return this.enqueueStorage(() =>
      storage
        .write([
          { prefix: KEYS.rows(this.name), removeAll: true },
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
    } catch {
      // The memory copy stays authoritative; these rows go with the next successful write.
      for (const id of ids) this.dirty.add(id);
    }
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
