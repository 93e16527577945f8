// Where the assistant may send the user (its sources) and how the current page is described to it.
import { IVRA_LIMITS } from './limits';

const PATTERNS = [
  '/orders',
  '/products',
  '/customers',
  '/finance',
  '/account',
  '/abandoned-checkouts',
  '/archived-orders',
  '/create-order',
  '/drafts',
  '/inventory',
  '/notifications',
  '/analytics',
  '/analytics/behavior',
  '/analytics/live',
  '/analytics/sales',
  '/analytics/traffic',
  '/collections',
  '/collections/new',
  '/collections/:id',
  '/customers/new',
  '/customers/import',
  '/customers/:id',
  '/customers/segments/:id',
  '/discounts',
  '/discounts/new',
  '/discounts/:id',
  '/finance/accounts',
  '/finance/accounts/:id',
  '/finance/expenses',
  '/finance/expenses/new',
  '/finance/expenses/:id',
  '/finance/reports',
  '/finance/settings',
  '/finance/transactions',
  '/gift-cards',
  '/gift-cards/new',
  '/gift-cards/:id',
  '/marketing',
  '/marketing/promotions',
  '/marketing/share-links',
  '/marketing/programs',
  '/marketing/programs/new',
  '/marketing/programs/edit',
  '/marketing/programs/:id',
  '/order/:id',
  '/product/add',
  '/product/import',
  '/product/:id',
  '/price-lists',
  '/price-lists/new',
  '/price-lists/:id',
  '/purchase-orders',
  '/purchase-orders/new',
  '/purchase-orders/:id',
  '/settings',
  '/settings/channels',
  '/settings/checkout',
  '/settings/customers',
  '/settings/domains',
  '/settings/domains-buy',
  '/settings/general',
  '/settings/locations',
  '/settings/myaccount',
  '/settings/notifications',
  '/settings/payments',
  '/settings/payments/payout',
  '/settings/policies',
  '/settings/printer',
  '/settings/shipping',
  '/settings/users',
  '/settings/verification',
  '/settings/whatsapp-recipients',
  '/suppliers',
  '/suppliers/:id',
  '/tools',
  '/tools/invoices',
  '/tools/invoices/new',
  '/tools/invoices/:id',
  '/tools/order-printer',
  '/tools/order-printer/templates',
  '/tools/order-printer/templates/new',
  '/tools/order-printer/templates/:id',
  '/transfers',
  '/transfers/new',
  '/transfers/:id',
  '/vouchers',
  '/vouchers/new',
  '/vouchers/:id',
].map((p) => p.slice(1).split('/'));

const SEGMENT = /^[A-Za-z0-9_-]{1,64}$/;
const NOT_AN_ID = new Set(['new', 'add', 'import', 'edit', 'index']);

export function isIvraRoutePath(path: unknown): path is string {
  if (typeof path !== 'string') return false;
  if (path === '/') return true;
  if (!path.startsWith('/') || path.endsWith('/') || path.length > IVRA_LIMITS.pathLength) return false;
  const segments = path.slice(1).split('/');
  if (!segments.every((s) => SEGMENT.test(s))) return false;
  return PATTERNS.some(
    (pattern) =>
      pattern.length === segments.length &&
      pattern.every((p, i) => (p === ':id' ? !NOT_AN_ID.has(segments[i] as string) : p === segments[i])),
  );
}

export interface IvraPageContext {
  path: string;
  title: string;
}

const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** The page as the assistant sees it: the path without query or fragment, and a readable title. */
export function ivraPageContext(location: string, editorTitle?: string): IvraPageContext {
  const bare = location.split(/[?#]/, 1)[0] ?? '';
  const path = bare.slice(0, IVRA_LIMITS.pathLength) || '/';
  const words = path
    .split('/')
    .filter((s) => s && !/\d/.test(s) && !(s.startsWith('[') && s.endsWith(']')))
    .map((s) => capitalise(s.replace(/[-_]+/g, ' ')));
  const title = editorTitle?.trim() || words.join(' › ').slice(0, 120) || 'Home';
  return { path, title };
}
