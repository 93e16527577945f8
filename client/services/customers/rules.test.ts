import { describe, expect, it } from 'vitest';
import {
  checkKraPin,
  displayName,
  initials,
  isSubscribed,
  lastActiveAt,
  listOrders,
  listSpent,
  locationOf,
  recency,
  rhythm,
  statAmount,
  storeCreditAmount,
} from './rules';

describe('names', () => {
  it.each([
    [{ first_name: ' Amina ', last_name: 'Otieno' }, 'Amina Otieno', 'AO'],
    [{ first_name: 'Amina' }, 'Amina', 'A'],
    [{ last_name: 'Otieno', email: 'x@y.ke' }, 'Otieno', 'O'],
    [{ first_name: '  ', last_name: '', email: 'mary@shop.ke' }, 'mary@shop.ke', 'M'],
    [{ first_name: 'jean claude van', last_name: 'damme' }, 'jean claude van damme', 'JC'],
    [{}, 'Unnamed', 'U'],
  ])('%j is %s (%s)', (c, name, letters) => {
    expect(displayName(c)).toBe(name);
    expect(initials(c)).toBe(letters);
  });

  it('places a customer by the first address only', () => {
    expect(locationOf({ addresses: [{ city: 'Nakuru', country: 'Kenya' }, { city: 'Kisumu' }] })).toBe(
      'Nakuru, Kenya',
    );
    expect(locationOf({ addresses: [{ country: 'Kenya' }] })).toBe('Kenya');
    expect(locationOf({ addresses: [] })).toBe('—');
  });
});

describe('isSubscribed', () => {
  it.each([
    [{ marketing_consent: { email: true } }, true],
    // The newer consent record wins over the older flag, in both directions.
    [{ marketing_consent: { email: false }, marketing_opt_in: true }, false],
    [{ marketing_consent: { sms: true }, marketing_opt_in: true }, true],
    [{ marketing_consent: { sms: true } }, false],
    [{ marketing_opt_in: true }, true],
    [{}, false],
  ])('%j → %s', (c, expected) => {
    expect(isSubscribed(c)).toBe(expected);
  });
});

describe('amounts', () => {
  it('reads the list in cents and the page figures in shillings', () => {
    expect(listSpent({ total_spent: 1_234_567 })).toBe('Ksh 12,346');
    expect(listSpent({ total_spent: 49 })).toBe('Ksh 0');
    // A row that does not carry its figures (saved on the device before they came) shows a dash.
    expect(listSpent({})).toBe('—');
    expect([3, 1, 0, undefined].map((n) => listOrders({ total_orders: n }))).toEqual([
      '3 orders',
      '1 order',
      '0 orders',
      '—',
    ]);
    expect(statAmount(12_345.67)).toBe('Ksh 12,346');
    expect(statAmount(undefined)).toBe('Ksh 0');
  });

  it('sums store credit in cents across currencies', () => {
    expect(storeCreditAmount({ KES: 150_000, USD: 2_550 })).toBe('Ksh 1,526');
    expect(storeCreditAmount({ KES: 'lots' })).toBe('Ksh 0');
    expect(storeCreditAmount(null)).toBe('Ksh 0');
  });
});

describe('recency and rhythm', () => {
  const now = new Date('2025-06-30T12:00:00Z');
  const ago = (days: number) => new Date(now.getTime() - days * 86_400_000).toISOString();

  it.each([
    [ago(0.5), 'today'],
    [ago(1), '1 days ago'],
    [ago(29.9), '29 days ago'],
    [ago(30), '1 months ago'],
    [ago(359), '11 months ago'],
    [ago(360), '0 years ago'],
    [ago(800), '2 years ago'],
    // A clock behind the service's counts as today.
    [new Date(now.getTime() + 60_000).toISOString(), 'today'],
  ])('%s → %s', (at, text) => {
    expect(recency(at, now)).toBe(text);
  });

  it('has nothing to say without a readable time', () => {
    expect(recency(undefined, now)).toBeNull();
    expect(recency('soon', now)).toBeNull();
  });

  it.each([
    [0.4, 'multiple / day'],
    [6.6, 'every ~7 days'],
    [45, 'every ~2 months'],
    [400, 'every ~1 yr'],
    [null, null],
  ])('rhythm %s → %s', (d, text) => {
    expect(rhythm(d)).toBe(text);
  });

  it('is active from the later of the last sign-in and the last order', () => {
    expect(lastActiveAt({ last_login_at: '2025-01-02T00:00:00.000Z' }, '2025-03-01T00:00:00.000Z')).toBe(
      '2025-03-01T00:00:00.000Z',
    );
    expect(lastActiveAt({}, null)).toBeNull();
  });
});

describe('checkKraPin', () => {
  it.each([
    [' p051234567x ', { pin: 'P051234567X' }],
    ['A123456789Z', { pin: 'A123456789Z' }],
    ['', { pin: '' }],
    ['   ', { pin: '' }],
    ['B051234567X', { error: 'KRA PIN looks wrong - expected e.g. P051234567X' }],
    ['P05123456X', { error: 'KRA PIN looks wrong - expected e.g. P051234567X' }],
    ['P0512345678', { error: 'KRA PIN looks wrong - expected e.g. P051234567X' }],
    ['P 051234567X', { error: 'KRA PIN looks wrong - expected e.g. P051234567X' }],
  ])('%j → %j', (raw, expected) => {
    expect(checkKraPin(raw)).toEqual(expected);
  });
});
