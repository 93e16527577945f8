// In-memory table stores over the key-value store: one per synchronised table, with immutable
// snapshots (screens compare by identity), change listeners and debounced whole-table persistence.
import { SYNC_TABLES, type AnyRow, type SyncTableName, type SyncTableRows } from '../records';
import { KEYS, storage } from './keyValue';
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

// Rows are never edited in place, so each one's JSON text can be kept and reused: a flush after a
// burst serialises only the rows that changed, not the whole table.
const rowText = new WeakMap<object, string>();

function serializeRows(rows: Iterable<AnyRow>): string {
  const parts: string[] = [];
  for (const row of rows) {
    let text = rowText.get(row);
    if (text === undefined) {
      text = JSON.stringify(row);
      rowText.set(row, text);
    }
    parts.push(text);
  }
  return `{"rows":[${parts.join(',')}]}`;
}

export class TableStore<R extends AnyRow = AnyRow> {
  readonly name: SyncTableName;
  private snapshot: TableSnapshot<R> = { rows: new Map(), version: 0 };
  private readonly listeners = new Set<() => void>();
  private dirty = false;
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
    const stored = await this.enqueueStorage(() => storage.get(KEYS.table(this.name)));
    // A clear while the read was running makes the stored rows belong to an ended session.
    if (this.hydrated) return;
    this.hydrated = true;
    this.hydration = null;
    const list = (stored as { rows?: unknown } | null)?.rows;
    const touched = this.touchedBeforeHydration;
    this.touchedBeforeHydration = new Set();
    if (!Array.isArray(list)) {
      if (this.snapshot.version === 0) this.snapshot = { rows: this.snapshot.rows, version: 1 };
      return;
    }
    const rows = new Map<string, R>();
    for (const row of list) {
      if (hasId(row) && !touched.has(row._id)) rows.set(row._id, row as R);
    }
    if (rows.size === 0 && this.snapshot.version > 0) return;
    for (const [id, row] of this.snapshot.rows) rows.set(id, row);
    const changedSinceStart = this.snapshot.version > 0;
    this.replace(rows);
    // Rows that arrived before the read are not in storage yet; the merged table is.
    if (changedSinceStart) this.schedulePersist();
  }

  private note(id: string): void {
    if (!this.hydrated) this.touchedBeforeHydration.add(id);
  }

  /** Rows from the service; an older version of a cached row is dropped. Returns whether anything changed. */
  applyRows(incoming: readonly unknown[]): boolean {
    let next: Map<string, R> | null = null;
    for (const row of incoming) {
      if (!hasId(row)) continue;
      const id = row._id;
      const current = (next ?? this.snapshot.rows).get(id);
      if (row.deleted_at) {
        this.note(id);
        if (current === undefined) continue;
        next ??= new Map(this.snapshot.rows);
        next.delete(id);
        continue;
      }
      if (current !== undefined && typeof current.updated_at === 'string') {
        const incomingVersion = typeof row.updated_at === 'string' ? row.updated_at : '';
        if (incomingVersion < current.updated_at) continue;
      }
      next ??= new Map(this.snapshot.rows);
      next.set(id, row as R);
      this.note(id);
    }
    if (!next) return false;
    this.replace(next);
    this.schedulePersist();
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
    this.schedulePersist();
  }

  clear(): Promise<void> {
    if (this.flushTimer !== null) clearTimeout(this.flushTimer);
    this.flushTimer = null;
    this.dirty = false;
    this.hydrated = true;
    this.hydration = null;
    this.touchedBeforeHydration = new Set();
    this.replace(new Map());
    return this.enqueueStorage(() => storage.remove(KEYS.table(this.name)));
  }

  /** Resolves once every storage operation appended so far has finished (tests and benches). */
  settled(): Promise<void> {
    return this.chain;
  }

  private replace(rows: Map<string, R>): void {
    this.snapshot = { rows, version: this.snapshot.version + 1 };
    callAll([...this.listeners]);
  }

  private schedulePersist(): void {
    this.dirty = true;
    if (this.flushTimer !== null) return;
    this.flushTimer = setTimeout(() => {
      this.flushTimer = null;
      if (!this.dirty) return;
      this.dirty = false;
      const text = serializeRows(this.snapshot.rows.values());
      void this.enqueueStorage(() => storage.setText(KEYS.table(this.name), text));
    }, FLUSH_DELAY_MS);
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
