// Kiosk state as the route gate needs it: whether the till is locked into self-checkout. The till's PIN
// dialog (activation, staff exit) builds on this store.
import { create } from 'zustand';

export const KIOSK_ACTIVE_KEY = 'kiosk_active';
export const KIOSK_PIN_KEY = 'kiosk_exit_pin';

export interface KioskState {
  active: boolean;
  hydrated: boolean;
  hasPin: boolean;
  failedAttempts: number;
  lockedUntil: number;
  hydrate(): void;
}

// A local storage that throws reads as "no value".
function read(storage: Pick<Storage, 'getItem'> | undefined, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function createKioskStore(storage: () => Pick<Storage, 'getItem'> | undefined) {
  return create<KioskState>()((set, get) => ({
    active: false,
    hydrated: false,
    hasPin: false,
    failedAttempts: 0,
    lockedUntil: 0,
    hydrate() {
      if (get().hydrated) return;
      const hasPin = !!read(storage(), KIOSK_PIN_KEY);
      set({ hydrated: true, hasPin, active: hasPin && read(storage(), KIOSK_ACTIVE_KEY) === '1' });
    },
  }));
}

export const useKioskStore = createKioskStore(() =>
  typeof localStorage === 'undefined' ? undefined : localStorage,
);

/** While kiosk mode is on, every path outside the till goes back to it. */
export function kioskRedirect(active: boolean, pathname: string): string | null {
  if (!active) return null;
  return pathname === '/pos' || pathname.startsWith('/pos/') ? null : '/pos';
}
