// The window title: "Tendora Seller", or the page title followed by " · Tendora Seller".

export const APP_TITLE = 'Tendora Seller';

export const PAGE_TITLES: Readonly<Record<string, string>> = {
  '/': 'Home',
  '/login': 'Log in',
  '/register': 'Create account',
  '/forgot-password': 'Forgot password',
  '/reset-password': 'Reset password',
  '/orders': 'Orders',
  '/drafts': 'Draft orders',
  '/abandoned-checkouts': 'Abandoned checkouts',
  '/create-order': 'Create order',
  '/products': 'Products',
  '/product/add': 'Add product',
  '/product/import': 'Import products',
  '/collections': 'Collections',
  '/collections/new': 'New collection',
  '/inventory': 'Inventory',
  '/transfers': 'Transfers',
  '/transfers/new': 'New transfer',
  '/purchase-orders': 'Purchase orders',
  '/purchase-orders/new': 'New purchase order',
  '/suppliers': 'Suppliers',
  '/price-lists': 'Price lists',
  '/price-lists/new': 'New price list',
  '/gift-cards': 'Gift cards',
  '/gift-cards/new': 'New gift card',
  '/vouchers': 'Vouchers',
  '/vouchers/new': 'New voucher',
  '/discounts': 'Discounts',
  '/discounts/new': 'New discount',
  '/customers': 'Customers',
  '/customers/new': 'New customer',
  '/finance': 'Finances',
  '/finance/transactions': 'Transactions',
  '/finance/shifts': 'Till shifts',
  '/finance/expenses': 'Expenses',
  '/finance/expenses/new': 'Record expense',
  '/finance/accounts': 'Accounts & statements',
  '/finance/settings': 'Expenses',
  '/analytics': 'Analytics overview',
  '/analytics/live': 'Live visitors',
  '/analytics/traffic': 'Traffic analytics',
  '/analytics/behavior': 'Customer behavior',
  '/analytics/sales': 'Sales analytics',
  '/marketing': 'Marketing overview',
  '/marketing/promotions': 'Promotions',
  '/marketing/share-links': 'Share links',
  '/marketing/programs': 'Programs',
  '/marketing/programs/new': 'New program',
  '/marketing/programs/edit': 'Edit program',
  '/online-store/themes': 'Themes',
  '/online-store/pages': 'Pages',
  '/online-store/pages/new': 'New page',
  '/online-store/navigation': 'Navigation',
  '/online-store/files': 'Files',
  '/online-store/preferences': 'Store preferences',
  '/account': 'Account',
  '/settings': 'Settings',
  '/settings/general': 'General settings',
  '/settings/users': 'Users & permissions',
  '/settings/payments': 'Payments',
  '/settings/payments/payout': 'Payout method',
  '/settings/checkout': 'Checkout settings',
  '/settings/customers': 'Customer settings',
  '/settings/shipping': 'Shipping & delivery',
  '/settings/locations': 'Locations',
  '/settings/channels': 'Channels & integrations',
  '/settings/domains': 'Domains',
  '/settings/domains-buy': 'Domains',
  '/settings/policies': 'Policies',
};

/** Tried in order when the exact table has no entry; `*` stands for exactly one path segment. */
export const TITLE_PATTERNS: readonly (readonly [string, string])[] = [
  ['/finance/accounts/*', 'Account statements'],
  ['/finance/expenses/*', 'Expense record'],
  ['/product/*', 'Product'],
  ['/collections/*', 'Collection'],
  ['/customers/segments/*', 'Customer segment'],
  ['/customers/*', 'Customer'],
  ['/order/*', 'Order'],
  ['/discounts/*', 'Discount'],
  ['/vouchers/*', 'Voucher'],
  ['/gift-cards/*', 'Gift card'],
  ['/price-lists/*', 'Price list'],
  ['/purchase-orders/*', 'Purchase order'],
  ['/suppliers/*', 'Supplier'],
  ['/transfers/*', 'Transfer'],
  ['/online-store/pages/*', 'Edit page'],
  ['/online-store/navigation/*', 'Edit menu'],
  ['/online-store/themes/*/customize', 'Customize theme'],
  ['/po/*', 'Purchase order'],
  ['/invite/*', 'Join store'],
];

function matches(pattern: string, path: string): boolean {
  const want = pattern.split('/');
  const have = path.split('/');
  return (
    want.length === have.length && want.every((seg, i) => (seg === '*' ? have[i] !== '' : seg === have[i]))
  );
}

/** The page title of a path, or null when neither the table nor a pattern names it. */
export function pageTitle(pathname: string): string | null {
  const path = pathname.length > 1 ? pathname.replace(/\/$/, '') : pathname || '/';
  const exact = PAGE_TITLES[path];
  if (exact !== undefined) return exact;
  return TITLE_PATTERNS.find(([pattern]) => matches(pattern, path))?.[1] ?? null;
}

export function windowTitle(pathname: string): string {
  const title = pageTitle(pathname);
  return title ? `${title} · ${APP_TITLE}` : APP_TITLE;
}
