import { readdirSync } from 'node:fs';
import path from 'node:path';
import { matchRoutes } from 'react-router-dom';
import { describe, expect, it } from 'vitest';
import { buildRouteTree, pageShellFiles, routePathOf, screensOf, type FolderRoute } from './routeTree';

const appDir = path.resolve(__dirname, '..');

function filesUnder(dir: string, prefix = ''): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? filesUnder(path.join(dir, e.name), `${prefix}${e.name}/`) : [`${prefix}${e.name}`],
  );
}

describe('routePathOf', () => {
  it.each([
    ['(auth)/login.tsx', '/login'],
    ['(app)/(tabs)/orders.tsx', '/orders'],
    ['(app)/(tabs)/index.tsx', '/'],
    ['(app)/order/[id].tsx', '/order/:id'],
    ['(app)/settings/index.tsx', '/settings'],
    ['(app)/online-store/themes/[id]/customize.tsx', '/online-store/themes/:id/customize'],
    ['po/[token].tsx', '/po/:token'],
    ['+not-found.tsx', '*'],
    ['(app)/_layout.tsx', null],
  ])('%s → %s', (file, route) => {
    expect(routePathOf(file)).toBe(route);
  });
});

describe('buildRouteTree', () => {
  it('nests screens under the layouts of their folders and leaves helpers out', () => {
    const tree = buildRouteTree([
      '_layout.tsx',
      '(app)/_layout.tsx',
      '(app)/(tabs)/orders.tsx',
      '(app)/pos/index.tsx',
      '(app)/pos/components/CartPanel.tsx',
      '(app)/pos/model.ts',
      '(app)/pos/cart.test.tsx',
      'lib/router.tsx',
    ]);
    expect(tree.layout).toBe('_layout.tsx');
    const app = tree.children.find((c): c is FolderRoute => c.kind === 'folder' && c.dir === '(app)');
    expect(app?.layout).toBe('(app)/_layout.tsx');
    expect(screensOf(tree).map((s) => s.path)).toEqual(['/orders', '/pos']);
  });

  it('refuses two screens with the same path', () => {
    expect(() => buildRouteTree(['index.tsx', '(app)/(tabs)/index.tsx'])).toThrow(
      /Two screens claim the path \//,
    );
  });
});

describe('the screen catalogue', () => {
  const files = filesUnder(appDir);
  const routes = screensOf(buildRouteTree(files)).map((s) => ({ path: s.path, id: s.file }));

  it.each([
    '/',
    '/login',
    '/register',
    '/forgot-password',
    '/reset-password',
    '/invite/tok',
    '/po/tok',
    '/orders',
    '/order/abc',
    '/drafts',
    '/archived-orders',
    '/abandoned-checkouts',
    '/create-order',
    '/pos',
    '/products',
    '/product/abc',
    '/product/add',
    '/product/import',
    '/collections',
    '/collections/new',
    '/collections/abc',
    '/inventory',
    '/transfers',
    '/transfers/new',
    '/transfers/abc',
    '/purchase-orders',
    '/purchase-orders/new',
    '/purchase-orders/abc',
    '/suppliers',
    '/suppliers/abc',
    '/price-lists',
    '/price-lists/new',
    '/price-lists/abc',
    '/gift-cards',
    '/gift-cards/new',
    '/gift-cards/abc',
    '/vouchers',
    '/vouchers/new',
    '/vouchers/abc',
    '/discounts',
    '/discounts/new',
    '/discounts/abc',
    '/customers',
    '/customers/abc',
    '/customers/new',
    '/customers/import',
    '/customers/segments/abc',
    '/finance',
    '/finance/transactions',
    '/finance/expenses',
    '/finance/expenses/new',
    '/finance/expenses/abc',
    '/finance/accounts',
    '/finance/accounts/mpesa',
    '/finance/reports',
    '/finance/settings',
    '/analytics',
    '/analytics/live',
    '/analytics/traffic',
    '/analytics/behavior',
    '/analytics/sales',
    '/marketing',
    '/marketing/promotions',
    '/marketing/share-links',
    '/marketing/programs',
    '/marketing/programs/new',
    '/marketing/programs/edit',
    '/marketing/programs/abc',
    '/online-store/themes',
    '/online-store/themes/abc/customize',
    '/online-store/pages',
    '/online-store/pages/new',
    '/online-store/pages/abc',
    '/online-store/navigation',
    '/online-store/navigation/abc',
    '/online-store/files',
    '/online-store/preferences',
    '/tools',
    '/tools/order-printer',
    '/tools/order-printer/templates',
    '/tools/order-printer/templates/new',
    '/tools/order-printer/templates/abc',
    '/tools/invoices',
    '/tools/invoices/new',
    '/tools/invoices/abc',
    '/notifications',
    '/account',
    '/settings',
    '/settings/general',
    '/settings/myaccount',
    '/settings/users',
    '/settings/notifications',
    '/settings/printer',
    '/settings/payments',
    '/settings/payments/payout',
    '/settings/checkout',
    '/settings/customers',
    '/settings/shipping',
    '/settings/locations',
    '/settings/channels',
    '/settings/domains',
    '/settings/domains-buy',
    '/settings/policies',
    '/settings/verification',
    '/settings/whatsapp-recipients',
  ])('%s has its own screen', (pathname) => {
    const match = matchRoutes(routes, pathname);
    expect(match?.[0]?.route.path).not.toBe('*');
    expect(match?.[0]?.route.path).toBeDefined();
  });

  it('sends an unknown path to the not-found screen', () => {
    expect(matchRoutes(routes, '/no/such/screen')?.[0]?.route.id).toBe('+not-found.tsx');
  });

  it('writes a page shell for every screen path but the root', () => {
    const shells = pageShellFiles(files);
    expect(shells).toContain('settings/printer.html');
    expect(shells).toContain('order/[id].html');
    expect(shells).toContain('login.html');
    expect(shells).not.toContain('.html');
  });
});
