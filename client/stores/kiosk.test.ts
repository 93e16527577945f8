import { describe, expect, it } from 'vitest';
import {
  KIOSK_LOCKOUT_MS,
  createKioskStore,
  kioskRedirect,
  lockoutSecondsLeft,
  type KioskStorage,
} from './kiosk';

function memoryStorage(initial: Record<string, string> = {}) {
  const data = new Map(Object.entries(initial));
  const s: KioskStorage & { data: Map<string, string> } = {
    data,
    getItem: (k) => data.get(k) ?? null,
    setItem: (k, v) => void data.set(k, v),
    removeItem: (k) => void data.delete(k),
  };
  return s;
}

function kiosk(storage: KioskStorage, clock: { t: number }) {
  const store = createKioskStore(() => storage, { now: () => clock.t });
  store.getState().hydrate();
  return store;
}

describe('kiosk gate', () => {
  it.each([
    [false, '/orders', null],
    [true, '/orders', '/pos'],
    [true, '/', '/pos'],
    [true, '/pos', null],
    [true, '/pos/anything', null],
    [true, '/position', '/pos'],
  ])('active %s at %s goes to %s', (active, path, to) => {
    expect(kioskRedirect(active, path)).toBe(to);
  });

  it.each([
    [{ kiosk_active: '1', kiosk_exit_pin: 'salt:digest' }, true],
    [{ kiosk_active: '1' }, false],
    [{ kiosk_active: '0', kiosk_exit_pin: 'salt:digest' }, false],
  ])('restores %o as active %s', (stored, active) => {
    const store = kiosk(memoryStorage(stored), { t: 0 });
    expect(store.getState().active).toBe(active);
  });

  it('reads a throwing storage as empty and still runs kiosk mode for the session', async () => {
    const denied = () => {
      throw new Error('denied');
    };
    const store = kiosk({ getItem: denied, setItem: denied, removeItem: denied }, { t: 0 });
    expect(store.getState()).toMatchObject({ hydrated: true, active: false });
    await expect(store.getState().activate()).rejects.toThrow('No exit PIN set');
    await store.getState().activate('1234');
    expect(store.getState().active).toBe(true);
  });
});

describe('kiosk PIN', () => {
  it('keeps only a salted digest, and a reload restores the mode', async () => {
    const storage = memoryStorage();
    const store = kiosk(storage, { t: 0 });
    await store.getState().activate('1234');
    const stored = storage.data.get('kiosk_exit_pin') ?? '';
    expect(stored).toMatch(/^[0-9a-f]{32}:[0-9a-f]{64}$/);
    expect(stored).not.toContain('1234');
    // The same PIN under a fresh salt stores a different digest.
    const otherStorage = memoryStorage();
    await kiosk(otherStorage, { t: 0 }).getState().activate('1234');
    expect(otherStorage.data.get('kiosk_exit_pin')).not.toBe(stored);

    const reloaded = kiosk(storage, { t: 0 });
    expect(reloaded.getState()).toMatchObject({ active: true, hasPin: true });
    expect(await reloaded.getState().verifyExit('4321')).toBe(false);
    expect(await reloaded.getState().verifyExit('1234')).toBe(true);
    expect(storage.data.get('kiosk_active')).toBe('0');
    // The stored PIN starts kiosk mode again without a new one.
    await reloaded.getState().activate();
    expect(reloaded.getState().active).toBe(true);
  });

  it('five wrong PINs lock for 30 s, across a reload; the count restarts after', async () => {
    const storage = memoryStorage();
    const clock = { t: 1_000_000 };
    const store = kiosk(storage, clock);
    await store.getState().activate('1234');
    for (let i = 1; i <= 4; i++) {
      expect(await store.getState().verifyExit('0000')).toBe(false);
      expect(store.getState().failedAttempts).toBe(i);
    }
    expect(await store.getState().verifyExit('0000')).toBe(false);
    expect(store.getState()).toMatchObject({ failedAttempts: 0, lockedUntil: clock.t + KIOSK_LOCKOUT_MS });

    // A reload keeps the lock-out; even the right PIN is refused until it ends.
    const reloaded = kiosk(storage, clock);
    expect(reloaded.getState().lockedUntil).toBe(clock.t + KIOSK_LOCKOUT_MS);
    clock.t += 29_001;
    expect(lockoutSecondsLeft(reloaded.getState().lockedUntil, clock.t)).toBe(1);
    expect(await reloaded.getState().verifyExit('1234')).toBe(false);
    expect(reloaded.getState().active).toBe(true);

    clock.t += 1_000;
    expect(await reloaded.getState().verifyExit('0000')).toBe(false);
    expect(reloaded.getState()).toMatchObject({ failedAttempts: 1, lockedUntil: 0 });
    for (let i = 0; i < 3; i++) await reloaded.getState().verifyExit('0000');
    expect(reloaded.getState().lockedUntil).toBe(0);
    expect(await reloaded.getState().verifyExit('0000')).toBe(false);
    expect(reloaded.getState().lockedUntil).toBe(clock.t + KIOSK_LOCKOUT_MS);
  });
});
