// The shell's navigation as data, with the path rules that decide what is active. Pure: no React.
import type { PermissionKey } from '../../services/records/staff';
import { TABS } from '../../app/lib/tabs';
import { findTool, liveTools, TOOLS, type Tool } from '../../services/tools/registry';

export type IconName =
  | 'home'
  | 'orders'
  | 'products'
  | 'customers'
  | 'finance'
  | 'analytics'
  | 'marketing'
  | 'discounts'
  | 'store'
  | 'tools'
  | 'tool'
  | 'settings'
  | 'pos'
  | 'more';

/** Splits a path at "/", "?" and "#" into its non-empty segments. */
export function pathSegments(path: string): string[] {
  return path.split(/[/?#]/).filter(Boolean);
}

const pathOnly = (path: string) => path.split(/[?#]/)[0] ?? '';

function isHomePath(path: string): boolean {
  const p = pathOnly(path);
  return p === '/' || p === '' || p === '/index' || p === '/(tabs)' || p.endsWith('(tabs)');
}

export interface MatchRule {
  key: string;
  exact?: boolean;
}

/** Whether a match key is active on the path, by the sidebar's rules. */
export function matchesPath({ key, exact }: MatchRule, path: string): boolean {
  const segments = pathSegments(path);
  if (key === '/' && exact) return ['/', '/(tabs)', '/index'].includes(pathOnly(path) || '/');
  if (exact) return segments.at(-1) === key;
  if (key.includes('/')) return path.includes(key);
  return segments.includes(key);
}

export interface NavLink extends MatchRule {
  label: string;
  href: string;
}

export interface SidebarItem extends NavLink {
  icon: IconName;
  children?: NavLink[];
  /** Any one of these lists the item; none means always listed. */
  anyOf?: readonly PermissionKey[];
}

export interface SidebarSection {
  title: string | null;
  items: SidebarItem[];
}

const tabRights = (name: string) => TABS.find((t) => t.name === name)?.anyOf;

const link = (label: string, key: string, href: string): NavLink => ({ label, key, href });

const ORDER_LINKS = [
  link('Drafts', 'drafts', '/drafts'),
  link('Abandoned checkouts', 'abandoned-checkouts', '/abandoned-checkouts'),
  link('Archived', 'archived-orders', '/archived-orders'),
];
const PRODUCT_LINKS = [
  link('Collections', 'collections', '/collections'),
  link('Inventory', 'inventory', '/inventory'),
  link('Transfers', 'transfers', '/transfers'),
  link('Price lists', 'price-lists', '/price-lists'),
  link('Purchase orders', 'purchase-orders', '/purchase-orders'),
  link('Suppliers', 'suppliers', '/suppliers'),
  link('Gift cards', 'gift-cards', '/gift-cards'),
  link('Vouchers', 'vouchers', '/vouchers'),
];
const FINANCE_LINKS = [
  link('Expenses', 'expenses', '/finance/expenses'),
  link('Accounts & statements', 'accounts', '/finance/accounts'),
  link('Transactions', 'transactions', '/finance/transactions'),
  link('Reports', 'reports', '/finance/reports'),
];
const ANALYTICS_LINKS = [
  link('Live', 'live', '/analytics/live'),
  link('Traffic', 'traffic', '/analytics/traffic'),
  link('Behavior', 'behavior', '/analytics/behavior'),
  link('Sales', 'sales', '/analytics/sales'),
];
const MARKETING_LINKS = [
  link('Share Links', 'share-links', '/marketing/share-links'),
  link('Promotions', 'promotions', '/marketing/promotions'),
  link('Programs', 'programs', '/marketing/programs'),
];
const STORE_LINKS = [
  link('Themes', 'online-store/themes', '/online-store/themes'),
  link('Files', 'files', '/online-store/files'),
  link('Pages', 'online-store/pages', '/online-store/pages'),
  link('Navigation', 'online-store/navigation', '/online-store/navigation'),
  link('Preferences', 'online-store/preferences', '/online-store/preferences'),
];

/** A top-level sidebar area: its path segment is its match key and its address. */
const area = (
  label: string,
  icon: IconName,
  key: string,
  more: Partial<Pick<SidebarItem, 'children' | 'anyOf' | 'href'>> = {},
): SidebarItem => ({ label, icon, key, href: `/${key}`, ...more });

const HOME_ITEM: SidebarItem = { label: 'Home', icon: 'home', key: '/', exact: true, href: '/' };
const FINANCE_ITEM = area('Finances', 'finance', 'finance', { children: FINANCE_LINKS });
const ANALYTICS_ITEM = area('Analytics', 'analytics', 'analytics', { children: ANALYTICS_LINKS });
const MARKETING_ITEM = area('Marketing', 'marketing', 'marketing', { children: MARKETING_LINKS });
const DISCOUNTS_ITEM = area('Discounts', 'discounts', 'discounts');
// The online store has no overview of its own; its themes list is the way in.
const STORE_ITEM = area('Online Store', 'store', 'online-store', {
  href: '/online-store/themes',
  children: STORE_LINKS,
});

export const SIDEBAR: readonly SidebarSection[] = [
  {
    title: null,
    items: [
      HOME_ITEM,
      area('Orders', 'orders', 'orders', { children: ORDER_LINKS, anyOf: tabRights('orders') }),
      area('Products', 'products', 'products', { children: PRODUCT_LINKS, anyOf: tabRights('products') }),
      area('Customers', 'customers', 'customers', { anyOf: tabRights('customers') }),
      FINANCE_ITEM,
      ANALYTICS_ITEM,
      MARKETING_ITEM,
      DISCOUNTS_ITEM,
    ],
  },
  { title: 'SALES CHANNELS', items: [STORE_ITEM] },
];

// The path segments of the order and product areas, for the drawer and the tab bar.
const ORDER_SEGMENTS = ['orders', 'drafts', 'abandoned-checkouts', 'order'];
const PRODUCT_SEGMENTS = ['products', 'product', ...PRODUCT_LINKS.map((l) => l.key)];

export const SETTINGS_RULE: MatchRule = { key: 'settings' };

/** The TOOLS section: "Browse tools" and each pinned tool still in the registry. */
export function toolsSection(pinned: readonly string[]): SidebarSection {
  const tools = pinned.map(findTool).filter((t): t is Tool => t !== undefined);
  return {
    title: 'TOOLS',
    items: [
      { label: 'Browse tools', icon: 'tools', key: 'tools', exact: true, href: '/tools' },
      ...tools.map((t): SidebarItem => ({
        label: t.name,
        icon: 'tool',
        key: `tools/${t.slug}`,
        href: t.href,
      })),
    ],
  };
}

export function visibleSections(
  pinned: readonly string[],
  hasPermission: (key: PermissionKey) => boolean,
): SidebarSection[] {
  return [...SIDEBAR, toolsSection(pinned)].map((section) => ({
    ...section,
    items: section.items.filter((i) => !i.anyOf || i.anyOf.some(hasPermission)),
  }));
}

export interface ItemState {
  /** Filled icon and bold label: the item or one of its sub-items is active. */
  highlighted: boolean;
  /** The white row: the item itself is active and none of its sub-items is. */
  selected: boolean;
  /** Index of the active sub-item, or -1. */
  activeChild: number;
}

export function itemState(item: SidebarItem, path: string): ItemState {
  const activeChild = (item.children ?? []).findIndex((c) => matchesPath(c, path));
  const self = matchesPath(item, path);
  return { highlighted: self || activeChild >= 0, selected: self && activeChild < 0, activeChild };
}

// The mobile drawer: the links of the area the path is in.

export type DrawerArea =
  | 'orders'
  | 'products'
  | 'customers'
  | 'finance'
  | 'analytics'
  | 'marketing'
  | 'online-store'
  | 'home'
  | 'store';

const AREA_SEGMENTS: readonly [DrawerArea, readonly string[]][] = [
  ['orders', ORDER_SEGMENTS],
  ['products', PRODUCT_SEGMENTS],
  ['customers', ['customers']],
  ['finance', ['finance', 'transactions', 'payouts']],
  ['analytics', ['analytics']],
  ['marketing', ['marketing']],
  ['online-store', ['online-store']],
];

export function drawerArea(path: string): DrawerArea {
  const segments = pathSegments(path);
  for (const [area, keys] of AREA_SEGMENTS) if (segments.some((s) => keys.includes(s))) return area;
  return isHomePath(path) ? 'home' : 'store';
}

export const DRAWER_TITLES: Record<DrawerArea, string> = {
  orders: 'Orders',
  products: 'Products',
  customers: 'Customers',
  finance: 'Finances',
  analytics: 'Analytics',
  marketing: 'Marketing',
  'online-store': 'Online Store',
  home: 'Home',
  store: 'Store',
};

export const DRAWER_LINKS: Record<DrawerArea, readonly NavLink[]> = {
  orders: ORDER_LINKS.filter((l) => l.key !== 'archived-orders'),
  products: PRODUCT_LINKS,
  // The customer list has a segment view of its own; the route tree has no segment list screen.
  customers: [link('Segments', 'segments', '/customers?view=segments')],
  finance: FINANCE_LINKS.filter((l) => l.key !== 'reports'),
  analytics: ANALYTICS_LINKS,
  marketing: MARKETING_LINKS,
  'online-store': STORE_LINKS,
  home: [],
  store: [link('Discounts', 'discounts', '/discounts')],
};

// The mobile tab bar.

export type TabKey = 'home' | 'orders' | 'products' | 'customers' | 'more';

export interface PrimaryTab {
  key: Exclude<TabKey, 'more'>;
  label: string;
  icon: IconName;
  href: string;
  segments: readonly string[];
  anyOf?: readonly PermissionKey[];
}

export const PRIMARY_TABS: readonly PrimaryTab[] = [
  { key: 'home', label: 'Home', icon: 'home', href: '/', segments: [] },
  {
    key: 'orders',
    label: 'Orders',
    icon: 'orders',
    href: '/orders',
    segments: [...ORDER_SEGMENTS, 'create-order'],
    anyOf: tabRights('orders'),
  },
  {
    key: 'products',
    label: 'Products',
    icon: 'products',
    href: '/products',
    segments: PRODUCT_SEGMENTS,
    anyOf: tabRights('products'),
  },
  {
    key: 'customers',
    label: 'Customers',
    icon: 'customers',
    href: '/customers',
    segments: ['customers'],
    anyOf: tabRights('customers'),
  },
];

const MORE_SEGMENTS = [
  'pos',
  'finance',
  'transactions',
  'analytics',
  'marketing',
  'discounts',
  'online-store',
  'settings',
  'account',
  'tools',
];

export function activeTab(path: string): TabKey | null {
  const segments = pathSegments(path);
  if (segments.includes('notifications')) return null;
  for (const tab of PRIMARY_TABS) if (tab.segments.some((s) => segments.includes(s))) return tab.key;
  if (segments.some((s) => MORE_SEGMENTS.includes(s))) return 'more';
  return isHomePath(path) ? 'home' : null;
}

/** The "More" tab's label: it names the area it stands for. */
export function moreLabel(path: string): string {
  const segments = pathSegments(path);
  if (segments.includes('finance') || segments.includes('transactions')) return 'Finances';
  if (segments.includes('account')) return 'Store';
  return 'More';
}

export interface SheetEntry {
  label: string;
  icon: IconName;
  href: string;
}

export interface SheetSection {
  title: string | null;
  entries: SheetEntry[];
}

const sheetEntry = ({ label, icon, href }: SidebarItem): SheetEntry => ({ label, icon, href });

export function moreSheet(pinned: readonly string[]): SheetSection[] {
  const live = new Set(liveTools().map((t) => t.slug));
  const tools = pinned
    .map(findTool)
    .filter((t): t is Tool => t !== undefined && live.has(t.slug))
    .map((t): SheetEntry => ({ label: t.name, icon: 'tool', href: t.href }));
  return [
    {
      title: null,
      entries: [FINANCE_ITEM, ANALYTICS_ITEM, MARKETING_ITEM, DISCOUNTS_ITEM].map(sheetEntry),
    },
    {
      title: 'SALES CHANNELS',
      entries: [sheetEntry(STORE_ITEM), { label: 'Point of Sale', icon: 'pos', href: '/pos' }],
    },
    { title: 'TOOLS', entries: [{ label: 'Browse tools', icon: 'tools', href: '/tools' }, ...tools] },
    { title: null, entries: [{ label: 'Settings', icon: 'settings', href: '/settings' }] },
  ];
}

/** The sheet's offline-mode row subtitle. */
export function offlineRowSubtitle(forcedOffline: boolean, queued: number, online: boolean): string {
  if (forcedOffline) {
    if (queued === 0) return 'Selling from local cache';
    return `${queued} ${queued === 1 ? 'change' : 'changes'} queued to sync`;
  }
  return online ? 'Auto - live when online' : 'No signal - using cache';
}

export function countBadge(n: number): string | null {
  if (n <= 0) return null;
  return n > 99 ? '99+' : String(n);
}

/**
 * The till covers the whole window at every layout class, so the shell's own bars behind it stay drawn
 * (its closing slide uncovers them) but out of reach.
 */
export function isTillPath(path: string): boolean {
  return pathSegments(pathOnly(path))[0] === 'pos';
}

/** The theme editor takes the whole window. */
export function isFullScreenPath(path: string): boolean {
  const p = pathOnly(path).replace(/\/+$/, '');
  return pathSegments(p).includes('online-store') && p.endsWith('customize');
}

export function isSettingsPath(path: string): boolean {
  return matchesPath(SETTINGS_RULE, path);
}

// The command palette's fixed entries.

export interface JumpEntry {
  kind: 'nav';
  title: string;
  subtitle: string;
  target: string;
  keywords: string;
}

const jump = (title: string, subtitle: string, target: string, keywords: string): JumpEntry => ({
  kind: 'nav',
  title,
  subtitle,
  target,
  keywords,
});

const FIXED_JUMPS: readonly JumpEntry[] = [
  jump('Home', 'Dashboard overview', '/', 'home dashboard overview start'),
  jump('Orders', 'All orders', '/orders', 'orders sales'),
  jump('Draft orders', 'Drafts', '/drafts', 'draft orders quotes'),
  jump('Abandoned checkouts', 'Recover carts', '/abandoned-checkouts', 'abandoned checkouts carts recover'),
  jump('Products', 'Catalog', '/products', 'products catalog items stock'),
  jump('Collections', 'Group products', '/collections', 'collections groups categories'),
  jump('Inventory', 'Stock levels', '/inventory', 'inventory stock levels quantities'),
  jump('Customers', 'Buyer directory', '/customers', 'customers buyers clients contacts'),
  jump('Analytics', 'Reports', '/analytics', 'analytics reports traffic sales figures'),
  jump(
    'Finances',
    'Direct settlement & transactions',
    '/finance',
    'finance money payouts settlement transactions',
  ),
  jump('Expenses', 'Business spending and receipts', '/finance/expenses', 'expenses spending costs receipts'),
  jump(
    'Accounts & statements',
    'Bank and M-Pesa statement imports and reconciliation',
    '/finance/accounts',
    'finance bank mpesa statement csv excel xlsx xls import reconcile account',
  ),
  jump(
    'Record expense',
    'Record an already-made payment',
    '/finance/expenses/new',
    'record new expense payment',
  ),
  jump('Marketing', 'Campaigns', '/marketing', 'marketing campaigns promotions share links'),
  jump('Discounts', 'Promo codes', '/discounts', 'discounts promo codes coupons'),
  // The online store has no overview of its own; its themes list is the way in.
  jump('Online store', 'Storefront', '/online-store/themes', 'online store storefront website themes'),
  jump('Settings', 'Store configuration', '/settings', 'settings store configuration preferences'),
  jump('Domains', 'Custom domains', '/settings/domains', 'domains custom domain dns website'),
  jump(
    'Receipt printer',
    'Printer settings',
    '/settings/printer',
    'receipt printer print escpos thermal drawer',
  ),
  jump(
    'Notifications',
    'Notification settings',
    '/settings/notifications',
    'notifications alerts whatsapp email',
  ),
  jump('Browse tools', 'Order printer, barcode, exports…', '/tools', 'tools utilities apps'),
];

function firstSentence(text: string): string {
  const i = text.indexOf('.');
  return i < 0 ? text : text.slice(0, i);
}

export const JUMP_ENTRIES: readonly JumpEntry[] = [
  ...FIXED_JUMPS,
  ...TOOLS.map((t) =>
    jump(
      t.name,
      `Tool · ${firstSentence(t.description)}`,
      t.href,
      ['tool', t.slug, t.category, ...t.keywords].join(' ').toLowerCase(),
    ),
  ),
];

export function jumpMatches(query: string): JumpEntry[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...JUMP_ENTRIES];
  return JUMP_ENTRIES.filter(
    (e) =>
      e.title.toLowerCase().includes(q) || e.subtitle.toLowerCase().includes(q) || e.keywords.includes(q),
  );
}
