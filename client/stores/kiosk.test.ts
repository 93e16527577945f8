import { describe, expect, it } from 'vitest';
import { createKioskStore, kioskRedirect } from './kiosk';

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
    const store = createKioskStore(() => ({
      getItem: (k: string) => (stored as Record<string, string>)[k] ?? null,
    }));
    store.getState().hydrate();
    expect(store.getState().active).toBe(active);
  });

  it('reads a throwing storage as empty', () => {
    const store = createKioskStore(() => ({
      getItem: () => {
        throw new Error('denied');
      },
    }));
    store.getState().hydrate();
    expect(store.getState()).toMatchObject({ hydrated: true, active: false });
  });
});
