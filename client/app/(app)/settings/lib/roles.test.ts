import { describe, expect, it } from 'vitest';
import type { PermissionKey } from '../../../../services/records/staff';
import { chooseRole, expiryText, inviteMessage, roleFor, toggleKey, type Access } from './roles';

const MANAGER: PermissionKey[] = [
  'manage_orders',
  'manage_inventory',
  'view_customers',
  'view_analytics',
  'manage_settings',
];
const ALL: PermissionKey[] = [
  'manage_orders',
  'manage_inventory',
  'view_customers',
  'view_analytics',
  'manage_payouts',
  'record_expenses',
  'view_accounting',
  'manage_settings',
  'manage_staff',
];

describe('roleFor', () => {
  it.each([
    ['all nine keys', ALL, 'admin'],
    ['the manager preset in another order', [...MANAGER].reverse(), 'manager'],
    ['the staff preset', ['view_customers', 'manage_orders', 'manage_inventory'], 'staff'],
    [
      'the staff preset and one more',
      ['view_customers', 'manage_orders', 'manage_inventory', 'manage_staff'],
      'custom',
    ],
    ['no keys', [], 'custom'],
  ] as const)('%s → %s', (_name, keys, role) => {
    expect(roleFor(keys)).toBe(role);
  });
});

describe('editing access', () => {
  it('unticking analytics and settings turns a manager into staff, and ticking them back restores it', () => {
    let access: Access = chooseRole({ role: 'custom', permissions: [] }, 'manager');
    access = toggleKey(toggleKey(access, 'view_analytics'), 'manage_settings');
    expect(access.role).toBe('staff');
    access = toggleKey(toggleKey(access, 'manage_settings'), 'view_analytics');
    expect(access).toEqual({ role: 'manager', permissions: MANAGER });
  });

  it('custom keeps the current keys; another role takes its preset', () => {
    const staff = chooseRole({ role: 'admin', permissions: ALL }, 'staff');
    expect(staff.permissions).toEqual(['manage_orders', 'manage_inventory', 'view_customers']);
    expect(chooseRole(staff, 'custom')).toEqual({ role: 'custom', permissions: staff.permissions });
    let none = staff;
    for (const k of staff.permissions) none = toggleKey(none, k);
    expect(none).toEqual({ role: 'custom', permissions: [] });
  });
});

describe('expiryText', () => {
  const now = Date.parse('2026-03-01T12:00:00Z');
  const at = (hours: number) => new Date(now + hours * 3_600_000).toISOString();
  it.each([
    [30, 'Expires in 2 days'],
    [24, 'Expires in 1 day'],
    [1, 'Expires in 1 day'],
    [24 * 7, 'Expires in 7 days'],
    [0, 'Expired'],
    [-1, 'Expired'],
  ])('%i hours away: %s', (hours, text) => {
    expect(expiryText(at(hours), now)).toBe(text);
  });
  it('an unreadable time counts as expired', () => expect(expiryText('soon', now)).toBe('Expired'));
});

it('names the store in the invitation message, else "our store"', () => {
  expect(inviteMessage('Mama Duka', 'https://x/invite/t', 'staff')).toBe(
    "You've been invited to join Mama Duka on Tendora as staff. Use this link to create your account:\n\nhttps://x/invite/t",
  );
  expect(inviteMessage(' ', 'L')).toContain('join our store on Tendora. Use');
});
