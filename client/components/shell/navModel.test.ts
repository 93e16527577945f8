import { describe, expect, it } from 'vitest';
import { formatPrice } from '../../services/money';
import {
  activeTab,
  drawerArea,
  DRAWER_LINKS,
  isFullScreenPath,
  itemState,
  jumpMatches,
  matchesPath,
  moreLabel,
  moreSheet,
  offlineRowSubtitle,
  SIDEBAR,
  toolsSection,
  visibleSections,
  type SidebarItem,
} from './navModel';
import { customerRows, orderRows, productRows } from './palette';

const item = (label: string): SidebarItem => {
  const found = SIDEBAR.flatMap((s) => s.items).find((i) => i.label === label);
  if (!found) throw new Error(label);
  return found;
};

describe('sidebar matching', () => {
  it.each([
    // path, item, highlighted, selected (white row), active sub-item
    ['/', 'Home', true, true, -1],
    ['/index', 'Home', true, true, -1],
    ['/(tabs)', 'Home', true, true, -1],
    ['/orders', 'Home', false, false, -1],
    ['/orders', 'Orders', true, true, -1],
    ['/orders?status=pending', 'Orders', true, true, -1],
    ['/drafts', 'Orders', true, false, 0],
    ['/archived-orders', 'Orders', true, false, 2],
    ['/order/abc', 'Orders', false, false, -1],
    ['/products', 'Products', true, true, -1],
    ['/price-lists/new', 'Products', true, false, 3],
    ['/finance/transactions', 'Finances', true, false, 2],
    ['/finance', 'Finances', true, true, -1],
    ['/analytics/sales', 'Analytics', true, false, 3],
    ['/online-store/themes', 'Online Store', true, false, 0],
    ['/online-store/files', 'Online Store', true, false, 1],
    ['/online-store/pages/new', 'Online Store', true, false, 2],
    ['/customers/abc', 'Customers', true, true, -1],
    ['/settings/notifications', 'Customers', false, false, -1],
  ])('%s: %s', (path, label, highlighted, selected, activeChild) => {
    expect(itemState(item(label), path)).toEqual({ highlighted, selected, activeChild });
  });

  it('matches exact keys on the last segment and settings anywhere under settings', () => {
    const browse = toolsSection([]).items[0] as SidebarItem;
    expect(matchesPath(browse, '/tools')).toBe(true);
    expect(matchesPath(browse, '/tools/order-printer')).toBe(false);
    expect(matchesPath({ key: 'settings' }, '/settings/domains')).toBe(true);
  });

  it('lists pinned tools still in the registry and hides tabs the staff member may not open', () => {
    const tools = toolsSection(['invoices', 'gone-tool', 'order-printer']).items.map((i) => i.key);
    expect(tools).toEqual(['tools', 'tools/invoices', 'tools/order-printer']);
    const labels = visibleSections([], (key) => key === 'manage_orders')
      .flatMap((s) => s.items)
      .map((i) => i.label);
    expect(labels).toContain('Orders');
    expect(labels).not.toContain('Products');
    expect(labels).not.toContain('Customers');
  });
});

describe('mobile tab bar and drawer', () => {
  it.each([
    ['/', 'home', 'More'],
    ['/index', 'home', 'More'],
    ['/orders', 'orders', 'More'],
    ['/order/1', 'orders', 'More'],
    ['/create-order', 'orders', 'More'],
    ['/product/add', 'products', 'More'],
    ['/gift-cards/1', 'products', 'More'],
    ['/customers/segments/1', 'customers', 'More'],
    ['/finance/expenses', 'more', 'Finances'],
    ['/finance/transactions', 'more', 'Finances'],
    ['/account', 'more', 'Store'],
    ['/tools/order-printer', 'more', 'More'],
    ['/pos', 'more', 'More'],
    ['/notifications', null, 'More'],
    ['/some-unknown', null, 'More'],
  ])('%s: tab %s, more reads %s', (path, tab, label) => {
    expect(activeTab(path)).toBe(tab);
    expect(moreLabel(path)).toBe(label);
  });

  it.each([
    ['/drafts', 'orders', ['Drafts', 'Abandoned checkouts']],
    ['/collections/1', 'products', 8],
    ['/customers', 'customers', ['Segments']],
    ['/finance/transactions', 'finance', ['Expenses', 'Accounts & statements', 'Transactions']],
    ['/online-store/pages', 'online-store', 5],
    ['/', 'home', []],
    ['/settings', 'store', ['Discounts']],
  ] as const)('%s opens the %s drawer', (path, area, links) => {
    expect(drawerArea(path)).toBe(area);
    const labels = DRAWER_LINKS[area].map((l) => l.label);
    if (typeof links === 'number') expect(labels).toHaveLength(links);
    else expect(labels).toEqual(links);
  });

  it('puts only live pinned tools into the More sheet', () => {
    const tools = moreSheet(['order-printer', 'qr-generator', 'gone']).find((s) => s.title === 'TOOLS');
    expect(tools?.entries.map((e) => e.label)).toEqual(['Browse tools', 'Order printer']);
  });

  it.each([
    [true, 0, true, 'Selling from local cache'],
    [true, 1, false, '1 change queued to sync'],
    [true, 4, true, '4 changes queued to sync'],
    [false, 3, true, 'Auto - live when online'],
    [false, 0, false, 'No signal - using cache'],
  ])('offline row with offline mode %s and %i queued', (forced, queued, online, text) => {
    expect(offlineRowSubtitle(forced, queued, online)).toBe(text);
  });

  it('shows the theme editor full-screen only', () => {
    expect(isFullScreenPath('/online-store/themes/abc/customize')).toBe(true);
    expect(isFullScreenPath('/online-store/themes')).toBe(false);
  });
});

describe('command palette', () => {
  it('filters the jump entries by title, subtitle and keywords', () => {
    expect(jumpMatches('').length).toBeGreaterThan(19);
    expect(jumpMatches('  MPESA ').map((e) => e.title)).toEqual(['Accounts & statements']);
    expect(jumpMatches('order printer').map((e) => e.target)).toContain('/tools/order-printer');
    expect(jumpMatches('barcode').find((e) => e.target === '/tools/barcode-generator')?.subtitle).toBe(
      'Tool · Make and print barcodes for your products',
    );
  });

  it('shows product prices in the shop’s currency and falls back on missing names', () => {
    const rows = productRows({
      products: [
        { _id: 'p1', title: 'Maize Flour 2kg', status: 'active', price: 1234.5 },
        { _id: 'p2', status: 'draft' },
        { title: 'no id' },
      ],
    });
    expect(rows.map((r) => [r.title, r.detail, r.target])).toEqual([
      ['Maize Flour 2kg', `active · ${formatPrice(1234.5)}`, '/product/p1'],
      ['Untitled product', 'draft', '/product/p2'],
    ]);
    expect(rows[0]?.detail).not.toContain('$');
  });

  it('names orders by customer, else shipping name, and customers by name, else e-mail', () => {
    expect(
      orderRows({
        orders: [
          {
            _id: 'o1',
            order_number: 'TND-1001',
            status: 'paid',
            customer: { first_name: 'Achieng', last_name: 'A' },
          },
          {
            _id: 'o2',
            order_number: 'TND-1002',
            status: 'pending',
            shipping_address: { full_name: 'Walk-in' },
          },
        ],
      }).map((r) => [r.title, r.detail]),
    ).toEqual([
      ['#TND-1001', 'Achieng A · paid'],
      ['#TND-1002', 'Walk-in · pending'],
    ]);
    expect(
      customerRows({ buyers: [{ _id: 'c1', email: 'a@b.demo' }, { _id: 'c2' }] }).map((r) => r.title),
    ).toEqual(['a@b.demo', 'Customer']);
    expect(customerRows({ items: Array.from({ length: 9 }, (_, i) => ({ _id: `c${i}` })) })).toHaveLength(5);
  });
});
