import { describe, expect, it } from 'vitest';
import type { PermissionKey } from '../../services/records/staff';
import {
  currentEntry,
  entryAllowed,
  firstEntryPath,
  isNestedSettingsPath,
  storeLine,
  visibleEntries,
} from './menu';

const holds =
  (...keys: PermissionKey[]) =>
  (p: PermissionKey) =>
    keys.includes(p);

describe('visibleEntries', () => {
  it.each([
    ['the owner sees all fifteen', () => true, 15, 'general'],
    ['a cashier with customers only', holds('view_customers'), 2, 'customers'],
    ['a member with no keys', holds(), 1, 'myaccount'],
  ])('%s', (_name, may, count, first) => {
    const entries = visibleEntries(may);
    expect(entries).toHaveLength(count);
    expect(entries[0]?.key).toBe(first);
    expect(entries.at(-1)?.key).toBe('myaccount');
  });

  it('hides Payments and Verification without manage_payouts', () => {
    const keys = visibleEntries(holds('manage_settings', 'manage_staff')).map((e) => e.key);
    expect(keys).not.toContain('payments');
    expect(keys).not.toContain('verification');
    expect(keys).toContain('users');
  });
});

describe('currentEntry', () => {
  it.each([
    ['/settings/payments/payout', 'payments', true],
    ['/settings/locations', 'locations', false],
    ['/settings/users/', 'users', false],
    ['/settings/domains/myaccount', 'myaccount', true],
    ['/settings/domains-buy', 'general', false],
    ['/settings', 'general', false],
  ])('%s belongs to %s', (path, key, nested) => {
    expect(currentEntry(path).key).toBe(key);
    expect(isNestedSettingsPath(path)).toBe(nested);
  });

  it('guards a typed path with the menu table and opens the first visible entry', () => {
    const cashier = holds('view_customers');
    expect(entryAllowed('/settings/users', cashier)).toBe(false);
    expect(entryAllowed('/settings/payments/payout', cashier)).toBe(false);
    expect(entryAllowed('/settings/myaccount', cashier)).toBe(true);
    expect(firstEntryPath(cashier)).toBe('/settings/customers');
    expect(firstEntryPath(() => true)).toBe('/settings/general');
  });
});

describe('storeLine', () => {
  it.each([
    [
      'a primary active domain first',
      {
        slug: 'duka',
        custom_domains: [
          { domain: 'a.co.ke', status: 'active' },
          { domain: 'b.co.ke', status: 'active', primary: true },
        ],
      },
      'b.co.ke',
    ],
    [
      'any active domain',
      {
        custom_domains: [
          { domain: 'p.co.ke', status: 'pending' },
          { domain: 'a.co.ke', status: 'active' },
        ],
      },
      'a.co.ke',
    ],
    ['the slug under the storefront domain', { slug: 'duka', custom_domains: [] }, 'duka.tendora.shop'],
    [
      'the business e-mail without a slug',
      { business_email: 'shop@duka.test', email: 'me@duka.test' },
      'shop@duka.test',
    ],
    ['the account e-mail last', { email: 'me@duka.test' }, 'me@duka.test'],
  ])('%s', (_name, seller, line) => {
    expect(storeLine(seller, 'tendora.shop')).toBe(line);
  });
});
