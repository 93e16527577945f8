// The settings screens in menu order, each listed only for a user who holds its permission.
import type { PermissionKey } from '../../services/records/staff';

export interface SettingsEntry {
  key: string;
  label: string;
  /** The permission that lists the entry; none for every signed-in user. */
  permission: PermissionKey | null;
}

export const SETTINGS_MENU: readonly SettingsEntry[] = [
  { key: 'general', label: 'General', permission: 'manage_settings' },
  { key: 'users', label: 'Users', permission: 'manage_staff' },
  { key: 'payments', label: 'Payments', permission: 'manage_payouts' },
  { key: 'verification', label: 'Verification', permission: 'manage_payouts' },
  { key: 'checkout', label: 'Checkout', permission: 'manage_settings' },
  { key: 'customers', label: 'Customers', permission: 'view_customers' },
  { key: 'notifications', label: 'Notifications', permission: 'manage_settings' },
  { key: 'whatsapp-recipients', label: 'WhatsApp recipients', permission: 'manage_settings' },
  { key: 'shipping', label: 'Shipping and delivery', permission: 'manage_settings' },
  { key: 'locations', label: 'Locations', permission: 'manage_settings' },
  { key: 'channels', label: 'Channels & Integrations', permission: 'manage_settings' },
  { key: 'domains', label: 'Domains', permission: 'manage_settings' },
  { key: 'policies', label: 'Policies', permission: 'manage_settings' },
  { key: 'printer', label: 'Receipt printer', permission: 'manage_settings' },
  { key: 'myaccount', label: 'My Account', permission: null },
];

export function visibleSettings(may: (permission: PermissionKey) => boolean): SettingsEntry[] {
  return SETTINGS_MENU.filter((e) => e.permission === null || may(e.permission));
}
