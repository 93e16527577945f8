// View hooks over the table stores and the sync status.
import { useEffect, useMemo, useSyncExternalStore } from 'react';
import type { AnyRow, SyncTableName, SyncTableRows } from '../records';
import { outboxEntries, subscribeOutbox, type OutboxEntry } from './outbox';
import { getSyncStatus, subscribeSyncStatus, type SyncStatus } from './status';
import { getTableStore, hydrateAll } from './tables';

let hydrationStarted = false;

// The first screen that reads a table loads every table from storage, once for the whole run.
function hydrateOnce(): void {
  if (hydrationStarted) return;
  hydrationStarted = true;
  void hydrateAll();
}

function byUpdatedAtDesc(a: { updated_at?: string }, b: { updated_at?: string }): number {
  const x = a.updated_at ?? '';
  const y = b.updated_at ?? '';
  return x < y ? 1 : x > y ? -1 : 0;
}

export function useSyncedTable<T extends SyncTableName>(name: T): (SyncTableRows[T] & AnyRow)[];
export function useSyncedTable<T extends SyncTableName, S>(
  name: T,
  select: (rows: (SyncTableRows[T] & AnyRow)[]) => S,
): S;
export function useSyncedTable<T extends SyncTableName, S>(
  name: T,
  select?: (rows: (SyncTableRows[T] & AnyRow)[]) => S,
): S | (SyncTableRows[T] & AnyRow)[] {
  useEffect(hydrateOnce, []);
  const store = getTableStore(name);
  const snapshot = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const rowMap = snapshot.rows;
  return useMemo(() => {
    const rows = [...rowMap.values()];
    return select ? select(rows) : rows.sort(byUpdatedAtDesc);
  }, [rowMap, select]);
}

export function useSyncStatus(): SyncStatus {
  return useSyncExternalStore((onChange) => subscribeSyncStatus(() => onChange()), getSyncStatus);
}

/** The queued writes, oldest first; re-read on every change of the outbox. */
export function useOutbox(): readonly OutboxEntry[] {
  return useSyncExternalStore((onChange) => subscribeOutbox(() => onChange()), outboxEntries);
}
