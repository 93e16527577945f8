// Kiosk mode: the till locked into customer self-checkout behind a four-digit staff PIN. The PIN is
// kept only as a salted PBKDF2 digest, and the wrong-PIN count and lock-out are stored beside it, so
// reloading the page neither reveals the PIN nor resets the five-attempt lock-out.
import { create } from 'zustand';

export const KIOSK_ACTIVE_KEY = 'kiosk_active';
export const KIOSK_PIN_KEY = 'kiosk_exit_pin';
export const KIOSK_LOCK_KEY = 'kiosk_exit_lock';

export const KIOSK_PIN_LENGTH = 4;
export const KIOSK_MAX_ATTEMPTS = 5;
export const KIOSK_LOCKOUT_MS = 30_000;
const PBKDF2_ITERATIONS = 100_000;
const SALT_BYTES = 16;

export interface KioskState {
  active: boolean;
  hydrated: boolean;
  hasPin: boolean;
  failedAttempts: number;
  /** Epoch milliseconds; 0 when not locked. */
  lockedUntil: number;
  hydrate(): void;
  /** Turns kiosk mode on, storing a new PIN when one is given; fails without any PIN. */
  activate(pin?: string): Promise<void>;
  /** True and kiosk mode off for the right PIN; false for a wrong one or during a lock-out. */
  verifyExit(pin: string): Promise<boolean>;
}

export type KioskStorage = Partial<Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>>;

export interface KioskDeps {
  now?: () => number;
  subtle?: SubtleCrypto;
  randomBytes?: (n: number) => Uint8Array;
}

// A local storage that throws reads as "no value" and skips writes.
function read(storage: KioskStorage | undefined, key: string): string | null {
  try {
    return storage?.getItem?.(key) ?? null;
  } catch {
    return null;
  }
}

function write(storage: KioskStorage | undefined, key: string, value: string | null): void {
  try {
    if (value === null) storage?.removeItem?.(key);
    else storage?.setItem?.(key, value);
  } catch {
    // Kiosk mode still works for this run; it just will not survive a reload.
  }
}

const hex = (bytes: Uint8Array) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');

function unhex(text: string): Uint8Array | null {
  if (!/^(?:[0-9a-f]{2})+$/.test(text)) return null;
  return Uint8Array.from(text.match(/../g) ?? [], (h) => Number.parseInt(h, 16));
}

export async function pinDigest(subtle: SubtleCrypto, pin: string, salt: Uint8Array): Promise<string> {
  const key = await subtle.importKey('raw', new TextEncoder().encode(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: salt as BufferSource, iterations: PBKDF2_ITERATIONS },
    key,
    256,
  );
  return hex(new Uint8Array(bits));
}

interface LockRecord {
  failedAttempts: number;
  lockedUntil: number;
}

function readLock(storage: KioskStorage | undefined): LockRecord {
  try {
    const parsed = JSON.parse(read(storage, KIOSK_LOCK_KEY) ?? 'null') as Partial<LockRecord> | null;
    const n = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? Math.floor(v) : 0);
    return { failedAttempts: n(parsed?.failedAttempts), lockedUntil: n(parsed?.lockedUntil) };
  } catch {
    return { failedAttempts: 0, lockedUntil: 0 };
  }
}

function writeLock(storage: KioskStorage | undefined, lock: LockRecord): void {
  write(storage, KIOSK_LOCK_KEY, lock.failedAttempts || lock.lockedUntil ? JSON.stringify(lock) : null);
}

export function createKioskStore(storage: () => KioskStorage | undefined, deps: KioskDeps = {}) {
  const now = deps.now ?? (() => Date.now());
  const subtle = () => deps.subtle ?? globalThis.crypto.subtle;
  const randomBytes =
    deps.randomBytes ?? ((n: number) => globalThis.crypto.getRandomValues(new Uint8Array(n)));

  return create<KioskState>()((set, get) => ({
    active: false,
    hydrated: false,
    hasPin: false,
    failedAttempts: 0,
    lockedUntil: 0,
    hydrate() {
      if (get().hydrated) return;
      const s = storage();
      const hasPin = !!read(s, KIOSK_PIN_KEY);
      set({
        hydrated: true,
        hasPin,
        active: hasPin && read(s, KIOSK_ACTIVE_KEY) === '1',
        ...readLock(s),
      });
    },
    async activate(pin) {
      const s = storage();
      if (pin !== undefined) {
        const salt = randomBytes(SALT_BYTES);
        write(s, KIOSK_PIN_KEY, `${hex(salt)}:${await pinDigest(subtle(), pin, salt)}`);
      } else if (!read(s, KIOSK_PIN_KEY) && !get().hasPin) {
        throw new Error('No exit PIN set');
      }
      write(s, KIOSK_ACTIVE_KEY, '1');
      writeLock(s, { failedAttempts: 0, lockedUntil: 0 });
      set({ active: true, hasPin: true, failedAttempts: 0, lockedUntil: 0 });
    },
    async verifyExit(pin) {
      const s = storage();
      // Another tab of the till may have counted attempts meanwhile; the stored record wins.
      const lock = readLock(s);
      const state = get();
      const lockedUntil = Math.max(lock.lockedUntil, state.lockedUntil);
      if (now() < lockedUntil) return false;
      const [saltHex = '', digest = ''] = (read(s, KIOSK_PIN_KEY) ?? '').split(':');
      const salt = unhex(saltHex);
      const matches = salt !== null && digest !== '' && (await pinDigest(subtle(), pin, salt)) === digest;
      if (matches) {
        write(s, KIOSK_ACTIVE_KEY, '0');
        writeLock(s, { failedAttempts: 0, lockedUntil: 0 });
        set({ active: false, failedAttempts: 0, lockedUntil: 0 });
        return true;
      }
      const failed = (lockedUntil > 0 ? 0 : Math.max(lock.failedAttempts, state.failedAttempts)) + 1;
      const next: LockRecord =
        failed >= KIOSK_MAX_ATTEMPTS
          ? { failedAttempts: 0, lockedUntil: now() + KIOSK_LOCKOUT_MS }
          : { failedAttempts: failed, lockedUntil: 0 };
      writeLock(s, next);
      set(next);
      return false;
    },
  }));
}

export const useKioskStore = createKioskStore(() =>
  typeof localStorage === 'undefined' ? undefined : localStorage,
);

/** Seconds left of a lock-out, rounded up; 0 when not locked. */
export function lockoutSecondsLeft(lockedUntil: number, now: number): number {
  return lockedUntil > now ? Math.ceil((lockedUntil - now) / 1000) : 0;
}

/** While kiosk mode is on, every path outside the till goes back to it. */
export function kioskRedirect(active: boolean, pathname: string): string | null {
  if (!active) return null;
  return pathname === '/pos' || pathname.startsWith('/pos/') ? null : '/pos';
}
