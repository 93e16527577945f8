// The entries of the shop's stack; a change of entry is what animates.

const STACK_ENTRIES = new Set([
  'product',
  'collections',
  'inventory',
  'purchase-orders',
  'suppliers',
  'price-lists',
  'gift-cards',
  'vouchers',
  'drafts',
  'abandoned-checkouts',
  'create-order',
  'order',
  'analytics',
  'marketing',
  'online-store',
  'tools',
  'notifications',
  'settings',
  'pos',
]);

/** The stack entry a path belongs to; every other path lives in the tabs. */
export function stackEntryOf(pathname: string): string {
  const first = pathname.split('/')[1] ?? '';
  return STACK_ENTRIES.has(first) ? first : '(tabs)';
}
