import type { MediaRef, SyncedRow } from './base';

export type StaffRole = 'admin' | 'manager' | 'staff' | 'custom';

export type PermissionKey =
  | 'manage_orders'
  | 'manage_inventory'
  | 'view_customers'
  | 'manage_customers'
  | 'view_analytics'
  | 'manage_payouts'
  | 'record_expenses'
  | 'view_accounting'
  | 'manage_settings'
  | 'manage_staff';

export interface Staff extends SyncedRow {
  first_name?: string;
  last_name?: string;
  email?: string;
  phone?: string;
  role?: StaffRole | string;
  permissions?: (PermissionKey | string)[];
  /** "active" or another value. */
  status?: string;
  last_login_at?: string;
  avatar?: MediaRef;
}
