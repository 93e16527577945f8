// The tab screens of the shop and the rights that list them; the shell draws its own navigation from this.
import type { PermissionKey } from '../../services/records/staff';

export interface TabEntry {
  name: string;
  path: string;
  title: string;
  /** Any one of these keys lists the tab; none means always listed. */
  anyOf?: readonly PermissionKey[];
  /** Reachable by path but never listed. */
  hidden?: boolean;
}

export const TABS: readonly TabEntry[] = [
  { name: 'index', path: '/', title: 'Home' },
  { name: 'orders', path: '/orders', title: 'Orders', anyOf: ['manage_orders'] },
  { name: 'products', path: '/products', title: 'Products', anyOf: ['manage_inventory'] },
  {
    name: 'customers',
    path: '/customers',
    title: 'Customers',
    anyOf: ['view_customers', 'manage_customers'],
  },
  { name: 'finance', path: '/finance', title: 'Finances', hidden: true },
  { name: 'account', path: '/account', title: 'Account', hidden: true },
];

export function listedTabs(hasPermission: (key: PermissionKey) => boolean): TabEntry[] {
  return TABS.filter((t) => !t.hidden && (!t.anyOf || t.anyOf.some(hasPermission)));
}
