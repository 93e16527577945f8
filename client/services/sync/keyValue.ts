// The sync layer's key-value store. Keys live under "tendora.sync." and values are JSON text, kept in
// IndexedDB rather than local storage: local storage holds about 5 MB per origin and a write past that
// fails, which would lose the outbox (and the offline sales in it) at the next start.

const PREFIX = 'tendora.sync.';
const DB_NAME = 'tendora';
const STORE = 'kv';

/** Raw text storage under full keys; implementations reject on failure. */
export interface KeyValueBackend {
  get(key: string): Promise<string | null>;
  set(key: string, text: string): Promise<void>;
  remove(key: string): Promise<void>;
}

export const KEYS = {
  table: (name: string) => `table.${name}`,
  outbox: 'outbox',
  meta: 'meta',
  forcedOffline: 'forced_offline',
} as const;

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
};
