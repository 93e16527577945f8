import { describe, expect, it } from 'vitest';
import type { PermissionKey } from '../../services/records/staff';
import { listedTabs } from './tabs';

describe('listedTabs', () => {
  it.each([
    ['an owner', null, ['/', '/orders', '/products', '/customers']],
    ['staff with no keys', [], ['/']],
    ['staff who may only view customers', ['view_customers'], ['/', '/customers']],
    [
      'staff who manage customers and orders',
      ['manage_customers', 'manage_orders'],
      ['/', '/orders', '/customers'],
    ],
  ] as const)('for %s', (_who, keys, paths) => {
    const has = (key: PermissionKey) => keys === null || (keys as readonly string[]).includes(key);
    expect(listedTabs(has).map((t) => t.path)).toEqual(paths);
  });
});
