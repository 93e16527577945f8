// Staff roles and the permission keys they preset, and the small texts of the staff screen. Pure.
import type { PermissionKey } from '../../../../services/records/staff';

export interface PermissionInfo {
  key: PermissionKey;
  label: string;
  description: string;
}

export const STAFF_PERMISSIONS: readonly PermissionInfo[] = [
  {
    key: 'manage_orders',
    label: 'Manage orders',
    description: 'Process sales, use POS, and update order status',
  },
  {
    key: 'manage_inventory',
    label: 'Manage inventory',
    description: 'Add/edit products and update stock levels',
  },
  { key: 'view_customers', label: 'View customers', description: 'See buyer details and contact info' },
  {
    key: 'view_analytics',
    label: 'View analytics',
    description: 'See total sales, revenue charts, and store balances',
  },
  { key: 'manage_payouts', label: 'Manage payouts', description: 'Initiate withdrawals to M-Pesa or bank' },
  {
    key: 'record_expenses',
    label: 'Record expenses',
    description: 'Log already-made Cash/M-Pesa payments; larger expenses require owner review',
  },
  {
    key: 'view_accounting',
    label: 'View Finances records',
    description: 'See business expense records and recorded money-account balances',
  },
  {
    key: 'manage_settings',
    label: 'Manage settings',
    description: 'Edit store details, WhatsApp links, shipping zones',
  },
  { key: 'manage_staff', label: 'Manage staff', description: 'Invite, edit, or revoke other team members' },
];

export type RoleKey = 'admin' | 'manager' | 'staff' | 'custom';

export interface RoleInfo {
  key: RoleKey;
  label: string;
  preset: readonly PermissionKey[];
  badge: { background: string; color: string };
}

export const ROLES: readonly RoleInfo[] = [
  {
    key: 'admin',
    label: 'Admin',
    preset: STAFF_PERMISSIONS.map((p) => p.key),
    badge: { background: '#2C6ECB', color: '#FFFFFF' },
  },
  {
    key: 'manager',
    label: 'Manager',
    preset: ['manage_orders', 'manage_inventory', 'view_customers', 'view_analytics', 'manage_settings'],
    badge: { background: '#FFF3CD', color: '#856404' },
  },
  {
    key: 'staff',
    label: 'Staff',
    preset: ['manage_orders', 'manage_inventory', 'view_customers'],
    badge: { background: '#E1E3E5', color: '#4A4E52' },
  },
  { key: 'custom', label: 'Custom', preset: [], badge: { background: '#E8DAEF', color: '#6C3483' } },
];

export function roleInfo(role: string | undefined): RoleInfo {
  return ROLES.find((r) => r.key === role) ?? (ROLES[3] as RoleInfo);
}

/** The first preset role whose keys are exactly `permissions`, else custom. */
export function roleFor(permissions: readonly string[]): RoleKey {
  const held = new Set(permissions);
  const match = ROLES.slice(0, 3).find(
    (r) => r.preset.length === held.size && r.preset.every((k) => held.has(k)),
  );
  return match?.key ?? 'custom';
}

export interface Access {
  role: RoleKey;
  permissions: PermissionKey[];
}

/** Choosing a role takes its preset; choosing custom keeps the current keys. */
export function chooseRole(current: Access, role: RoleKey): Access {
  return role === 'custom' ? { ...current, role } : { role, permissions: [...roleInfo(role).preset] };
}

/** Ticking or unticking a key, then naming the role the new set matches. Keys keep the screen's order. */
export function toggleKey(current: Access, key: PermissionKey): Access {
  const held = new Set(current.permissions);
  if (held.has(key)) held.delete(key);
  else held.add(key);
  const permissions = STAFF_PERMISSIONS.map((p) => p.key).filter((k) => held.has(k));
  return { role: roleFor(permissions), permissions };
}

export function accessOf(role: string | undefined, permissions: readonly string[] | undefined): Access {
  const known = new Set<string>(STAFF_PERMISSIONS.map((p) => p.key));
  return {
    role: roleInfo(role).key,
    permissions: (permissions ?? []).filter((k): k is PermissionKey => known.has(k)),
  };
}

const DAY_MS = 86_400_000;

/** "Expires in 2 days" for an invitation 30 hours from expiry; "Expired" once the time has passed. */
export function expiryText(expiresAt: string, now: number): string {
  const at = Date.parse(expiresAt);
  if (Number.isNaN(at)) return 'Expired';
  const days = Math.ceil((at - now) / DAY_MS);
  if (days <= 0) return 'Expired';
  return `Expires in ${days} day${days === 1 ? '' : 's'}`;
}

export function initialsOf(first: string | null | undefined, last: string | null | undefined): string {
  return `${(first ?? '').trim().charAt(0)}${(last ?? '').trim().charAt(0)}`.toUpperCase();
}

/** The role badge shows the role key with its first letter upper-cased. */
export function roleBadgeText(role: string | undefined): string {
  const key = role || 'custom';
  return key.charAt(0).toUpperCase() + key.slice(1);
}

/** The WhatsApp click-to-chat address with the message in `text`. */
export function whatsappShareUrl(base: string, message: string): string {
  return `${base}?text=${encodeURIComponent(message)}`;
}

export function inviteMessage(storeName: string | null | undefined, link: string, role?: string): string {
  const store = (storeName ?? '').trim() || 'our store';
  const as = role ? ` as ${role}` : '';
  return `You've been invited to join ${store} on Tendora${as}. Use this link to create your account:\n\n${link}`;
}
