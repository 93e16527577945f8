// The sync layer's key-value store. Keys live under "tendora.sync." and values are JSON text, kept in
// IndexedDB rather than local storage: local storage holds about 5 MB per origin and a write past that
// fails, which would lose the outbox (and the offline sales in it) at the next start.

const PREFIX = 'tendora.sync.';
const DB_NAME = 'tendora';
const STORE = 'kv';

/**
 * One change of a multi-key write: store text, remove a key, or remove every key under a prefix. A
 * `deletion` is stored when a record under `packs` exists and removes the key otherwise: decided in
 * the write's own transaction, so packing in another tab cannot slip in between.
 */
export type WriteOp =
  | { key: string; text: string }
  | { key: string; remove: true }
  | { key: string; deletion: string; packs: string }
  | { prefix: string; removeAll: true }
  | { key: string; expect: string | null };

/**
 * An `expect` op found another text under its key (null: no record): none of the write's changes
 * landed. The writer's copy is out of date; it reads the stored state and tries again.
 */
export class StaleWriteError extends Error {
  constructor(key: string) {
    super(`The stored value of ${key} changed meanwhile`);
    this.name = 'StaleWriteError';
  }
}

/** Raw text storage under full keys; implementations reject on failure. */
export interface KeyValueBackend {
  get(key: string): Promise<string | null>;
  set(key: string, text: string): Promise<void>;
  remove(key: string): Promise<void>;
  /** Every key under the prefix with its text, in key order. */
  scan(prefix: string): Promise<[string, string][]>;
  /** The texts under the prefix, in key order: the keys are not needed when rows carry their ids. */
  scanValues(prefix: string): Promise<string[]>;
  /**
   * Like `scanValues`, handing each text to `each` in key order as soon as it is read, so work on one
   * overlaps reading the next (for a few large records). A medium without it is read whole.
   */
  scanEach?(prefix: string, each: (text: string) => void): Promise<void>;
  /**
   * Applies every change in one transaction: all of them land, or none. `relaxed` lets the medium
   * confirm before the data reaches the disk, for writes whose loss in a crash costs only a repeat.
   * An `expect` op that does not hold rejects with StaleWriteError.
   */
  write(ops: readonly WriteOp[], options?: { relaxed?: boolean }): Promise<void>;
  /**
   * In one transaction: reads the packs and the loose records, stores what `merge` makes of them as the
   * packs (`packPrefix` + a fixed-width number, in order) and removes the loose records. A medium
   * without it keeps every record loose.
   */
  compact?(looseKeyPrefix: string, packPrefix: string, merge: PackMerge): Promise<void>;
}

/**
 * Turns the stored packs and loose records (texts, in key order) into the texts of the packs: one
 * for each stored pack, null where it stays as stored, then any new ones.
 */
export type PackMerge = (packs: readonly string[], loose: readonly string[]) => (string | null)[];

export function packKey(packPrefix: string, n: number): string {
  return packPrefix + String(n).padStart(6, '0');
}

// Rows and outbox entries are kept one record each, so a change writes only what changed.
// `table.<name>` and `outbox` are the whole-list values of earlier versions, migrated on first read.
export const KEYS = {
  table: (name: string) => `table.${name}`,
  rows: (name: string) => `table.${name}/`,
  row: (name: string, id: string) => `table.${name}/${id}`,
  // Many rows in one record: reading thousands of small records costs far more than a few large ones.
  packs: (name: string) => `packs.${name}/`,
  outbox: 'outbox',
  outboxEntries: 'outbox/',
  outboxEntry: (key: string) => `outbox/${key}`,
  outboxState: 'outbox_state',
  meta: 'meta',
  forcedOffline: 'forced_offline',
} as const;

/** Past every character a key suffix uses, so [prefix, prefix + END] spans exactly the prefix. */
const END = '\uffff';

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error('IndexedDB request failed'));
  });
}

function completion(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    // A full quota surfaces as an abort of the transaction, not as a failed request.
    tx.onabort = () => reject(tx.error ?? new Error('IndexedDB write was aborted'));
    tx.onerror = () => reject(tx.error ?? new Error('IndexedDB write failed'));
  });
}

export function createIndexedDbBackend(dbName = DB_NAME, factory?: IDBFactory): KeyValueBackend {
  let opening: Promise<IDBDatabase> | null = null;

  const open = (): Promise<IDBDatabase> => {
    if (opening) return opening;
    const idb = factory ?? globalThis.indexedDB;
    if (!idb) return Promise.reject(new Error('IndexedDB is not available'));
    const req = idb.open(dbName, 1);
    req.onupgradeneeded = () => {
      if (!req.result.objectStoreNames.contains(STORE)) req.result.createObjectStore(STORE);
    };
    opening = request(req).then((db) => {
      // Another tab upgrading the database must not be blocked by this connection.
      db.onversionchange = () => {
        db.close();
        opening = null;
      };
      askForPersistentStorage();
      return db;
    });
    opening.catch(() => {
      opening = null;
    });
    return opening;
  };

  return {
    async get(key) {
      const db = await open();
      const value: unknown = await request(db.transaction(STORE, 'readonly').objectStore(STORE).get(key));
      return typeof value === 'string' ? value : null;
    },
    async set(key, text) {
      const db = await open();
      const tx = db.transaction(STORE, 'readwrite');
      tx.objectStore(STORE).put(text, key);
      await completion(tx);
    },
    async remove(key) {
      const db = await open();
      const tx = db.transaction(STORE, 'readwrite');
      tx.objectStore(STORE).delete(key);
      await completion(tx);
    },
    async scan(prefix) {
      const db = await open();
      const store = db.transaction(STORE, 'readonly').objectStore(STORE);
      const range = IDBKeyRange.bound(prefix, prefix + END);
      // Both requests run in one transaction, so keys and values describe the same moment.
      const [keys, values] = await Promise.all([
        request(store.getAllKeys(range)),
        request(store.getAll(range)),
      ]);
      const out: [string, string][] = [];
      keys.forEach((key, i) => {
        const value: unknown = values[i];
        if (typeof key === 'string' && typeof value === 'string') out.push([key, value]);
      });
      return out;
    },
    async scanValues(prefix) {
      const db = await open();
      const store = db.transaction(STORE, 'readonly').objectStore(STORE);
      const values: unknown[] = await request(store.getAll(IDBKeyRange.bound(prefix, prefix + END)));
      return values.filter((value): value is string => typeof value === 'string');
    },
    async scanEach(prefix, each) {
      const db = await open();
      const store = db.transaction(STORE, 'readonly').objectStore(STORE);
      await new Promise<void>((resolve, reject) => {
        const keys = store.getAllKeys(IDBKeyRange.bound(prefix, prefix + END));
        keys.onerror = () => reject(keys.error ?? new Error('IndexedDB request failed'));
        keys.onsuccess = () => {
          // Every read is asked for at once, while the transaction is active; they finish in order.
          const reads = keys.result.map((key) =>
            request(store.get(key)).then((value: unknown) => {
              if (typeof value === 'string') each(value);
            }),
          );
          Promise.all(reads).then(() => resolve(), reject);
        };
      });
    },
    async write(ops, options) {
      if (ops.length === 0) return;
      const db = await open();
      const tx = db.transaction(STORE, 'readwrite', { durability: options?.relaxed ? 'relaxed' : 'strict' });
      const store = tx.objectStore(STORE);
      let stale: string | null = null;
      for (const op of ops) {
        if ('expect' in op) {
          // Requests run in order and an abort undoes the ones before it: the check may come first.
          const read = store.get(op.key);
          read.onsuccess = () => {
            const found: unknown = read.result;
            if ((typeof found === 'string' ? found : null) === op.expect) return;
            stale = op.key;
            tx.abort();
          };
        } else if ('removeAll' in op) store.delete(IDBKeyRange.bound(op.prefix, op.prefix + END));
        else if ('remove' in op) store.delete(op.key);
        else if ('deletion' in op) {
          // Lands after the batch's other requests; a batch holds each key once.
          const packs = store.count(IDBKeyRange.bound(op.packs, op.packs + END));
          packs.onsuccess = () => {
            if (packs.result > 0) store.put(op.deletion, op.key);
            else store.delete(op.key);
          };
        } else store.put(op.text, op.key);
      }
      try {
        await completion(tx);
      } catch (err) {
        if (stale !== null) throw new StaleWriteError(stale);
        throw err;
      }
    },
    async compact(looseKeyPrefix, packPrefix, merge) {
      const db = await open();
      const tx = db.transaction(STORE, 'readwrite');
      const store = tx.objectStore(STORE);
      const looseRange = IDBKeyRange.bound(looseKeyPrefix, looseKeyPrefix + END);
      const packRange = IDBKeyRange.bound(packPrefix, packPrefix + END);
      const texts = (values: unknown[]) => values.filter((v): v is string => typeof v === 'string');
      const packsRead = store.getAll(packRange);
      const looseRead = store.getAll(looseRange);
      // Requests of one transaction finish in order: both reads are in when the second succeeds.
      looseRead.onsuccess = () => {
        let made: (string | null)[];
        try {
          made = merge(texts(packsRead.result), texts(looseRead.result));
        } catch {
          tx.abort();
          return;
        }
        store.delete(looseRange);
        made.forEach((text, n) => {
          if (text !== null) store.put(text, packKey(packPrefix, n));
        });
      };
      await completion(tx);
    },
  };
}

export function createMemoryBackend(initial: Record<string, string> = {}): KeyValueBackend & {
  data: Map<string, string>;
} {
  const data = new Map(Object.entries(initial));
  return {
    data,
    get: (key) => Promise.resolve(data.get(key) ?? null),
    set: (key, text) => {
      data.set(key, text);
      return Promise.resolve();
    },
    remove: (key) => {
      data.delete(key);
      return Promise.resolve();
    },
    scan: (prefix) =>
      Promise.resolve(
        [...data.entries()].filter(([key]) => key.startsWith(prefix)).sort(([a], [b]) => (a < b ? -1 : 1)),
      ),
    scanValues: (prefix) =>
      Promise.resolve(
        [...data.entries()]
          .filter(([key]) => key.startsWith(prefix))
          .sort(([a], [b]) => (a < b ? -1 : 1))
          .map(([, text]) => text),
      ),
    write: (ops) => {
      for (const op of ops) {
        if ('expect' in op && (data.get(op.key) ?? null) !== op.expect)
          return Promise.reject(new StaleWriteError(op.key));
      }
      for (const op of ops) {
        if ('expect' in op) continue;
        if ('removeAll' in op) {
          for (const key of [...data.keys()]) if (key.startsWith(op.prefix)) data.delete(key);
        } else if ('remove' in op) data.delete(op.key);
        else if ('deletion' in op) {
          if ([...data.keys()].some((key) => key.startsWith(op.packs))) data.set(op.key, op.deletion);
          else data.delete(op.key);
        } else data.set(op.key, op.text);
      }
      return Promise.resolve();
    },
    compact: (looseKeyPrefix, packPrefix, merge) => {
      const under = (prefix: string) => [...data.keys()].filter((key) => key.startsWith(prefix)).sort();
      const made = merge(
        under(packPrefix).map((key) => data.get(key) ?? ''),
        under(looseKeyPrefix).map((key) => data.get(key) ?? ''),
      );
      for (const key of under(looseKeyPrefix)) data.delete(key);
      made.forEach((text, n) => {
        if (text !== null) data.set(packKey(packPrefix, n), text);
      });
      return Promise.resolve();
    },
  };
}

let persistAsked = false;
// Without it, the browser may evict the data of a site under storage pressure.
function askForPersistentStorage(): void {
  if (persistAsked) return;
  persistAsked = true;
  const storageManager = typeof navigator === 'undefined' ? undefined : navigator.storage;
  if (typeof storageManager?.persist !== 'function') return;
  storageManager.persist().catch(() => undefined);
}

let backend: KeyValueBackend = createIndexedDbBackend();

/** Replaces the storage medium (tests pass an in-memory or failing backend). */
export function setStorageBackend(next: KeyValueBackend): void {
  backend = next;
}

function parse(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export const storage = {
  /** The parsed value, or null when missing, unreadable or not valid JSON. */
  async get(key: string): Promise<unknown> {
    try {
      return parse(await backend.get(PREFIX + key));
    } catch {
      return null;
    }
  },
  /** Like `get`, but a failed read rejects instead of reading as missing. */
  async getOrThrow(key: string): Promise<unknown> {
    return parse(await backend.get(PREFIX + key));
  },
  /** The stored text itself, or null when missing; rejects when unreadable. */
  async getTextOrThrow(key: string): Promise<string | null> {
    return backend.get(PREFIX + key);
  },
  /** Stores the value as JSON; a failure (full quota, evicted storage) is swallowed. */
  async set(key: string, value: unknown): Promise<void> {
    try {
      await backend.set(PREFIX + key, JSON.stringify(value));
    } catch {
      // The memory copy stays authoritative; the next successful write stores everything again.
    }
  },
  /** Stores text that is already JSON; failures are swallowed as with `set`. */
  async setText(key: string, json: string): Promise<void> {
    try {
      await backend.set(PREFIX + key, json);
    } catch {
      // As with `set`.
    }
  },
  /** Stores the value as JSON and rejects when it could not be stored. */
  async setOrThrow(key: string, value: unknown): Promise<void> {
    await backend.set(PREFIX + key, JSON.stringify(value));
  },
  async remove(key: string): Promise<void> {
    try {
      await backend.remove(PREFIX + key);
    } catch {
      // Nothing to do: a key that could not be removed is overwritten or ignored later.
    }
  },
  /** The records under a key prefix, in key order, as key suffix and parsed value; rejects when unreadable. */
  async scan(prefix: string): Promise<[string, unknown][]> {
    const found = await backend.scan(PREFIX + prefix);
    const out: [string, unknown][] = [];
    const cut = PREFIX.length + prefix.length;
    for (const [key, text] of found) {
      const value = parse(text);
      if (value !== null) out.push([key.slice(cut), value]);
    }
    return out;
  },
  /** The parsed values under a key prefix, in key order; rejects when unreadable. */
  async scanValues(prefix: string): Promise<unknown[]> {
    const out: unknown[] = [];
    for (const text of await backend.scanValues(PREFIX + prefix)) {
      const value = parse(text);
      if (value !== null) out.push(value);
    }
    return out;
  },
  /** As `scanValues`, for a few large records: each is parsed while the next is still being read. */
  async scanLarge(prefix: string): Promise<unknown[]> {
    if (!backend.scanEach) return this.scanValues(prefix);
    const out: unknown[] = [];
    await backend.scanEach(PREFIX + prefix, (text) => {
      const value = parse(text);
      if (value !== null) out.push(value);
    });
    return out;
  },
  /** Whether the medium can pack records (see `KeyValueBackend.compact`). */
  canCompact(): boolean {
    return typeof backend.compact === 'function';
  },
  /** Packs the loose records under a prefix (keys without the prefix); rejects when it failed. */
  async compact(loosePrefix: string, packPrefix: string, merge: PackMerge): Promise<void> {
    if (!backend.compact) return;
    await backend.compact(PREFIX + loosePrefix, PREFIX + packPrefix, merge);
  },
  /** Applies the changes (keys without the prefix) in one transaction; rejects when they could not be stored. */
  async write(ops: readonly WriteOp[], options?: { relaxed?: boolean }): Promise<void> {
    await backend.write(
      ops.map((op) =>
        'removeAll' in op
          ? { ...op, prefix: PREFIX + op.prefix }
          : 'deletion' in op
            ? { ...op, key: PREFIX + op.key, packs: PREFIX + op.packs }
            : { ...op, key: PREFIX + op.key },
      ),
      options,
    );
  },
};
