// The settings screens in menu order, each listed (and opened) only for a user who holds its permission.
import { storeUrlOf } from '../../services/dashboard/storeUrl';
import type { PermissionKey } from '../../services/records/staff';
import type { Glyph } from '../shell/icons';

export interface SettingsEntry {
  key: string;
  label: string;
  /** The permission that lists and opens the entry; none for every signed-in user. */
  permission: PermissionKey | null;
  icon: Glyph;
}

export const SETTINGS_MENU: readonly SettingsEntry[] = [
  { key: 'general', label: 'General', permission: 'manage_settings', icon: 'store' },
  { key: 'users', label: 'Users', permission: 'manage_staff', icon: 'customers' },
  { key: 'payments', label: 'Payments', permission: 'manage_payouts', icon: 'money' },
  { key: 'verification', label: 'Verification', permission: 'manage_payouts', icon: 'finance' },
  { key: 'checkout', label: 'Checkout', permission: 'manage_settings', icon: 'pos' },
  { key: 'customers', label: 'Customers', permission: 'view_customers', icon: 'customers' },
  { key: 'notifications', label: 'Notifications', permission: 'manage_settings', icon: 'bell' },
  {
    key: 'whatsapp-recipients',
    label: 'WhatsApp recipients',
    permission: 'manage_settings',
    icon: 'marketing',
  },
  { key: 'shipping', label: 'Shipping and delivery', permission: 'manage_settings', icon: 'box' },
  { key: 'locations', label: 'Locations', permission: 'manage_settings', icon: 'home' },
  { key: 'channels', label: 'Channels & Integrations', permission: 'manage_settings', icon: 'tools' },
  { key: 'domains', label: 'Domains', permission: 'manage_settings', icon: 'search' },
  { key: 'policies', label: 'Policies', permission: 'manage_settings', icon: 'orders' },
  { key: 'printer', label: 'Receipt printer', permission: 'manage_settings', icon: 'tool' },
  { key: 'myaccount', label: 'My Account', permission: null, icon: 'settings' },
];

type May = (permission: PermissionKey) => boolean;

export function visibleEntries(may: May): SettingsEntry[] {
  return SETTINGS_MENU.filter((e) => e.permission === null || may(e.permission));
}

/** The settings part of a path: `/settings/payments/payout` → `payments/payout`. */
function settingsRest(pathname: string): string {
  return pathname.replace(/^\/settings\/?/, '').replace(/\/+$/, '');
}

/**
 * The entry a settings path belongs to: "myaccount" when any segment is that, else the first segment that
 * names an entry, else the first entry. Permissions play no part: a path is refused by `entryAllowed`.
 */
export function currentEntry(pathname: string): SettingsEntry {
  const segments = settingsRest(pathname).split('/').filter(Boolean);
  const byKey = (key: string) => SETTINGS_MENU.find((e) => e.key === key);
  if (segments.includes('myaccount')) return byKey('myaccount') as SettingsEntry;
  for (const s of segments) {
    const entry = byKey(s);
    if (entry) return entry;
  }
  return SETTINGS_MENU[0] as SettingsEntry;
}

/** Nested settings paths (`payments/payout`) show no entry header. */
export function isNestedSettingsPath(pathname: string): boolean {
  return settingsRest(pathname).includes('/');
}

/** Whether the user may open a settings path: the same table that lists the menu guards the routes. */
export function entryAllowed(pathname: string, may: May): boolean {
  const { permission } = currentEntry(pathname);
  return permission === null || may(permission);
}

/** Where the settings index leads: the first entry the user may see (My Account always is). */
export function firstEntryPath(may: May): string {
  return `/settings/${visibleEntries(may)[0]?.key ?? 'myaccount'}`;
}

/** The line under the store name: its storefront address, else its business e-mail, else the account's. */
export function storeLine(seller: unknown, storefrontDomain?: string): string {
  const address = storeUrlOf(seller, storefrontDomain);
  if (address) return address;
  const rec = typeof seller === 'object' && seller !== null ? (seller as Record<string, unknown>) : {};
  const text = (v: unknown) => (typeof v === 'string' ? v.trim() : '');
  return text(rec.business_email) || text(rec.email);
}
