import { describe, expect, it } from 'vitest';
import {
  applyReplies,
  attentionCards,
  greeting,
  guideCollapsible,
  INITIAL_FIGURES,
  periodAmount,
  recentOrderTitle,
  setupTasks,
  statusTone,
  trendSeries,
  withDeviceFigures,
  type DashboardReplies,
} from './model';
import { isBareHost, storeUrlOf } from './storeUrl';

const forty = Array.from({ length: 40 }, (_, i) => i + 1);

describe('sales periods', () => {
  it.each([
    [forty, 'today', 40],
    [forty, '7d', 34 + 35 + 36 + 37 + 38 + 39 + 40],
    [forty, '30d', (40 * 41) / 2],
    [[], 'today', 0],
    [[], '7d', 0],
    [[100.1, 200.2], '7d', 300.3],
  ] as const)('%j over %s sums to %d', (series, period, amount) => {
    expect(periodAmount(series, period)).toBe(amount);
  });

  it('draws all days for 30 days and the last seven otherwise', () => {
    expect(trendSeries(forty, '30d')).toHaveLength(40);
    expect(trendSeries(forty, 'today')).toEqual([34, 35, 36, 37, 38, 39, 40]);
  });

  it.each([
    [0, 'Good morning'],
    [11, 'Good morning'],
    [12, 'Good afternoon'],
    [17, 'Good afternoon'],
    [18, 'Good evening'],
  ])('hour %i greets %s', (hour, text) => expect(greeting(hour)).toBe(text));
});

describe('attention cards', () => {
  const titles = (...args: Parameters<typeof attentionCards>) => attentionCards(...args).map((c) => c.title);
  const live = { tenant_type: 'live', split_payments: true };

  it.each([
    ['one pending order', { pendingOrders: 1 }, live, ['1 pending order']],
    ['three pending orders', { pendingOrders: 3 }, live, ['3 pending orders']],
    ['one low product', { lowStock: 1 }, live, ['1 product low on stock']],
    ['no split payments', {}, { tenant_type: 'live' }, ['Finish payment setup']],
    ['a sandbox shop', {}, { tenant_type: 'sandbox' }, []],
    ['split payments, no payouts', { payoutsConfigured: false }, live, ['Set up payouts']],
    [
      'payment setup outranks payouts',
      { payoutsConfigured: false, pendingOrders: 2, lowStock: 4 },
      { tenant_type: 'live', split_payments: false },
      ['Finish payment setup', '2 pending orders', '4 products low on stock'],
    ],
  ])('%s', (_, figures, seller, expected) => {
    expect(titles({ ...INITIAL_FIGURES, ...figures }, seller)).toEqual(expected);
  });
});

describe('setup guide', () => {
  it('counts products and a payout method as done and folds from half on', () => {
    const tasks = setupTasks(
      { ...INITIAL_FIGURES, totalProducts: 3 },
      { payout_method: 'mpesa' },
      'duka.example.com',
    );
    expect(tasks.map((t) => t.done)).toEqual([true, false, false, true]);
    expect(tasks[2]?.description).toContain('duka.example.com');
    expect(guideCollapsible(2, 4)).toBe(true);
    expect(guideCollapsible(1, 4)).toBe(false);
  });
});

describe('dashboard replies', () => {
  const fulfilled = (value: unknown): PromiseSettledResult<unknown> => ({ status: 'fulfilled', value });
  const rejected: PromiseSettledResult<unknown> = { status: 'rejected', reason: new Error('x') };

  it('keeps the counts and recent orders when the finance summary fails alone', () => {
    const orders = Array.from({ length: 7 }, (_, i) => ({ _id: `o${i}` }));
    const replies: DashboardReplies = {
      recent: fulfilled({ orders, total: 150 }),
      pending: fulfilled({ total: 2 }),
      products: fulfilled({ total: 60 }),
      lowStock: fulfilled({}),
      finance: rejected,
    };
    const next = applyReplies({ ...INITIAL_FIGURES, sparkline: [5] }, replies, null);
    expect(next).toMatchObject({
      totalOrders: 150,
      pendingOrders: 2,
      totalProducts: 60,
      lowStock: 0,
      sparkline: [5],
    });
    expect(next.recentOrders).toHaveLength(5);
    expect(next.payoutsConfigured).toBe(true);
  });

  it('reads a bare order list and the payouts flag from the seller when the summary lacks it', () => {
    const replies: DashboardReplies = {
      recent: fulfilled([{ _id: 'a' }, { _id: 'b' }]),
      pending: rejected,
      products: rejected,
      lowStock: rejected,
      finance: fulfilled({ sparkline: 'no' }),
    };
    const next = applyReplies(INITIAL_FIGURES, replies, { payout_method: '' });
    expect(next).toMatchObject({ totalOrders: 2, sparkline: [], payoutsConfigured: false });
  });

  it('titles and colours recent orders', () => {
    expect(
      recentOrderTitle({ order_number: 'TND-1', items: [{ title: 'Sugar' }, { title: 'Salt' }, {}] }),
    ).toBe('Sugar +2 more');
    expect(recentOrderTitle({ order_number: 'TND-2', items: [{}] })).toBe('TND-2');
    expect(['Delivered', 'pending', 'cancelled', 'shipped', 'refunded'].map(statusTone)).toEqual([
      'success',
      'warning',
      'critical',
      'info',
      'neutral',
    ]);
  });
});

describe('store address', () => {
  it.each([
    [
      'active primary wins',
      {
        custom_domains: [
          { domain: 'a.co.ke', status: 'active' },
          { domain: 'b.co.ke', status: 'active', primary: true },
        ],
      },
      'b.co.ke',
    ],
    [
      'else the first active',
      {
        custom_domains: [
          { domain: 'p.co.ke', status: 'pending', primary: true },
          { domain: 'a.co.ke', status: 'active' },
        ],
      },
      'a.co.ke',
    ],
    ['else the slug', { slug: 'mama-njeri', custom_domains: [] }, 'mama-njeri.shop.test'],
    ['nothing', {}, ''],
    ['a domain with a path is refused', { custom_domains: [{ domain: 'evil.com/x', status: 'active' }] }, ''],
    ['a scheme is refused', { custom_domains: [{ domain: 'javascript:alert(1)', status: 'active' }] }, ''],
    ['credentials are refused', { custom_domains: [{ domain: 'user@evil.com', status: 'active' }] }, ''],
    ['a slug with a slash is refused', { slug: 'x/../y' }, ''],
  ])('%s', (_, profile, url) => {
    expect(storeUrlOf(profile, 'shop.test')).toBe(url);
  });

  it('accepts only host names', () => {
    expect(isBareHost('duka.co.ke')).toBe(true);
    expect(isBareHost('-bad.co.ke')).toBe(false);
    expect(isBareHost('localhost')).toBe(false);
  });
});

describe('withDeviceFigures', () => {
  const now = new Date(2024, 2, 10, 15, 0);
  const at = (daysBack: number) => new Date(2024, 2, 10 - daysBack, 9, 0).toISOString();
  const orders = [
    { _id: 'a', status: 'delivered', total: 100, payment: { status: 'paid' }, created_at: at(0) },
    { _id: 'b', status: 'pending', total: 40, payment: { status: 'pending' }, created_at: at(0) },
    { _id: 'c', status: 'delivered', total: 250, payment: { status: 'paid' }, created_at: at(3) },
    { _id: 'd', status: 'draft', total: 999, payment: { status: 'paid' }, created_at: at(0) },
    { _id: 'e', status: 'cancelled', total: 999, payment: { status: 'paid' }, created_at: at(1) },
  ];

  it("fills what the service left unknown from the device's tables and says so", () => {
    const next = withDeviceFigures(INITIAL_FIGURES, orders, [{ _id: 'p' }], now);
    expect(next).toMatchObject({ totalOrders: 3, pendingOrders: 1, totalProducts: 1, fromDevice: true });
    expect(periodAmount(next.sparkline, 'today')).toBe(100);
    expect(periodAmount(next.sparkline, '7d')).toBe(350);
    expect(next.recentOrders?.map((o) => o._id)).toEqual(['a', 'b', 'c']);
    expect(next.lowStock).toBeNull();
  });

  it('keeps the figures the service gave and leaves what an empty table would tell unknown', () => {
    const answered = { ...INITIAL_FIGURES, totalOrders: 150 };
    const partly = withDeviceFigures(answered, orders, [], now);
    expect(partly.totalOrders).toBe(150);
    expect(partly.totalProducts).toBeNull(); // an empty table may not have been pulled yet
    const blank = withDeviceFigures(INITIAL_FIGURES, [], [], now);
    expect(blank).toEqual(INITIAL_FIGURES);
    expect(periodAmount(blank.sparkline, 'today')).toBeNull();
  });
});
