// The sync status record: one per run, replaced as a whole on every change.
import { isForcedOffline, subscribeForcedOffline } from './offlineMode';

export interface SyncStatus {
  online: boolean;
  forcedOffline: boolean;
  streamConnected: boolean;
  lastPulledAt: string | null;
  pending: number;
  syncing: boolean;
  lastError: string | null;
}

let status: SyncStatus = {
  online: true,
  forcedOffline: isForcedOffline(),
  streamConnected: false,
  lastPulledAt: null,
  pending: 0,
  syncing: false,
  lastError: null,
};
const listeners = new Set<(status: SyncStatus) => void>();
let onStatus: ((status: SyncStatus) => void) | null = null;

export function getSyncStatus(): SyncStatus {
  return status;
}

export function subscribeSyncStatus(listener: (status: SyncStatus) => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** The engine's `onStatus` option, called after the subscribers. */
export function setStatusCallback(callback: ((status: SyncStatus) => void) | null): void {
  onStatus = callback;
}

export function publishStatus(patch: Partial<SyncStatus>): void {
  const keys = Object.keys(patch) as (keyof SyncStatus)[];
  if (keys.every((key) => status[key] === patch[key])) return;
  status = { ...status, ...patch };
  const current = status;
  for (const listener of [...listeners]) {
    try {
      listener(current);
    } catch {
      // A broken subscriber must not stop the engine.
    }
  }
  try {
    onStatus?.(current);
  } catch {
    // Same for the session's callback.
  }
}

subscribeForcedOffline((on) => publishStatus({ forcedOffline: on }));
