// Loads the sync layer afresh (its tables, outbox and engine are module state) over a given backend.
import { vi } from 'vitest';
import { createMemoryBackend, type KeyValueBackend } from '../keyValue';

export type SyncModule = typeof import('../index');

export async function freshSync(backend: KeyValueBackend = createMemoryBackend()): Promise<SyncModule> {
  vi.resetModules();
  const sync = await import('../index');
  sync.setStorageBackend(backend);
  return sync;
}

/** A backend whose writes can be made to fail, as with a full disk; `writes` lists the keys written. */
export function failingBackend(initial: Record<string, string> = {}) {
  const inner = createMemoryBackend(initial);
  const state = { failWrites: false, writes: [] as string[], transactions: 0 };
  const quota = () => Promise.reject(new DOMException('quota exceeded', 'QuotaExceededError'));
  const backend: KeyValueBackend = {
    get: (key) => inner.get(key),
    set: (key, text) => {
      if (state.failWrites) return quota();
      state.writes.push(key);
      return inner.set(key, text);
    },
    remove: (key) => inner.remove(key),
    scan: (prefix) => inner.scan(prefix),
    scanValues: (prefix) => inner.scanValues(prefix),
    write: (ops) => {
      if (state.failWrites) return quota();
      state.transactions += 1;
      for (const op of ops) if ('text' in op) state.writes.push(op.key);
      return inner.write(ops);
    },
  };
  return { backend, state, data: inner.data };
}

/** The stored rows of a table, by id. */
export function storedRows(data: Map<string, string>, table: string): Map<string, Record<string, unknown>> {
  const prefix = `tendora.sync.table.${table}/`;
  const rows = new Map<string, Record<string, unknown>>();
  for (const [key, text] of data) {
    if (key.startsWith(prefix))
      rows.set(key.slice(prefix.length), JSON.parse(text) as Record<string, unknown>);
  }
  return rows;
}

/** The stored outbox entries in queue order. */
export function storedOutbox(data: Map<string, string>): Record<string, unknown>[] {
  return [...data.keys()]
    .filter((key) => key.startsWith('tendora.sync.outbox/'))
    .sort()
    .map((key) => JSON.parse(data.get(key) ?? 'null') as Record<string, unknown>);
}

export function stored(data: Map<string, string>, key: string): unknown {
  const text = data.get(`tendora.sync.${key}`);
  return text === undefined ? undefined : (JSON.parse(text) as unknown);
}

export const id24 = (n: number) => n.toString(16).padStart(24, '0');

/** A stand-in for the browser's named locks, shared by every module instance (every "tab"). */
export function installSharedLocks(): () => void {
  const tails = new Map<string, Promise<unknown>>();
  const locks = {
    request(name: string, work: () => Promise<unknown>) {
      const run = (tails.get(name) ?? Promise.resolve()).then(work, work);
      tails.set(
        name,
        run.catch(() => undefined),
      );
      return run;
    },
  };
  Object.defineProperty(navigator, 'locks', { value: locks, configurable: true });
  return () => {
    Reflect.deleteProperty(navigator, 'locks');
  };
}
