// The user's offline-mode switch: survives restarts, and a choice made before the stored value has
// been read is never overwritten by that older value.
import { KEYS, storage } from './keyValue';

let forcedOffline = false;
let hydrated = false;
let hydration: Promise<void> | null = null;
const listeners = new Set<(on: boolean) => void>();

export function isForcedOffline(): boolean {
  return forcedOffline;
}

export function ensureForcedOfflineHydrated(): Promise<void> {
  if (hydration) return hydration;
  if (hydrated) return Promise.resolve();
  hydration = storage.get(KEYS.forcedOffline).then(
    (stored) => {
      if (hydrated) return;
      hydrated = true;
      const on = stored === true;
      if (on !== forcedOffline) {
        forcedOffline = on;
        announce();
      }
    },
    () => {
      hydrated = true;
    },
  );
  return hydration;
}

export function setForcedOffline(on: boolean): void {
  hydrated = true;
  void storage.set(KEYS.forcedOffline, on);
  if (on === forcedOffline) return;
  forcedOffline = on;
  announce();
}

export function subscribeForcedOffline(listener: (on: boolean) => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

function announce(): void {
  for (const listener of [...listeners]) {
    try {
      listener(forcedOffline);
    } catch {
      // Listener faults are theirs; the switch itself has changed.
    }
  }
}
