import { describe, expect, it } from 'vitest';
import { deeplinkForNotification } from './deeplink';
import { bellLabel, deliveryPill, emptyKind, figuresOf, filterNotifications, groupByDay } from './list';
import { parseNotification, type AppNotification } from './record';
import { relativeTime } from './time';

const NOW = new Date(2025, 4, 14, 15, 0, 0).getTime();
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;
const HOUR = 60 * MIN;
const DAY = 24 * HOUR;

function note(over: Partial<AppNotification>): AppNotification {
  const parsed = parseNotification({ _id: over._id ?? 'n', ...over });
  if (!parsed) throw new Error('bad fixture');
  return parsed;
}

describe('relativeTime', () => {
  it.each([
    [44_000, 'just now'],
    [45_000, '1m ago'],
    [59 * MIN, '59m ago'],
    [HOUR, '1h ago'],
    [23 * HOUR + 59 * MIN, '23h ago'],
    [DAY, '1d ago'],
    [7 * DAY - 1, '6d ago'],
  ])('%i ms ago reads %s', (ms, text) => {
    expect(relativeTime(ago(ms), NOW)).toBe(text);
  });

  it('shows the date from seven days on, and nothing for a missing time', () => {
    expect(relativeTime(ago(7 * DAY), NOW)).toBe(
      new Date(NOW - 7 * DAY).toLocaleDateString('en-KE', { month: 'short', day: 'numeric' }),
    );
    expect(relativeTime(ago(7 * DAY), NOW)).not.toMatch(/ago/);
    expect(relativeTime(null, NOW)).toBe('');
  });
});

describe('deeplinkForNotification', () => {
  it.each([
    ['no data', null, null],
    ['action_url wins', { type: 'order_update', order_id: 'o1', action_url: ' /products ' }, '/products'],
    ['blank action_url falls to the type', { type: 'payout', action_url: '  ' }, '/finance/transactions'],
    ['route groups dropped', { action_url: '/(app)/(tabs)/orders' }, '/orders'],
    ['another site is never followed', { action_url: 'https://example.com/x' }, null],
    ['protocol-relative is refused', { action_url: '//example.com' }, null],
    ['order with id', { type: 'order_update', order_id: 'abc' }, '/order/abc'],
    ['order without id', { type: 'order_update' }, '/orders'],
    ['c2b', { type: 'c2b' }, '/finance/transactions'],
    ['card_settled', { type: 'card_settled' }, '/finance/transactions'],
    ['another type', { type: 'product' }, '/notifications'],
    ['no type', { order_id: 'x' }, null],
  ])('%s', (_, data, path) => {
    expect(deeplinkForNotification(data)).toBe(path);
  });
});

describe('notification list', () => {
  const items = [
    note({ _id: 'a', type: 'order_update', title: 'Order TND-1', created_at: ago(HOUR) }),
    note({
      _id: 'b',
      type: 'payout',
      title: 'Payout sent',
      body: 'KES 500',
      is_read: true,
      created_at: ago(2 * DAY),
    }),
    note({ _id: 'c', type: 'system', title: 'Low stock', product_id: 'p1', created_at: ago(8 * DAY) }),
    note({ _id: 'd', type: 'c2b', title: 'Paybill', order_id: 'o9', created_at: ago(16 * HOUR) }),
  ];
  const ids = (list: AppNotification[]) => list.map((n) => n._id);

  it.each([
    ['all', '', ['a', 'b', 'c', 'd']],
    ['unread', '', ['a', 'c', 'd']],
    ['orders', '', ['a', 'd']],
    ['payments', '', ['b', 'd']],
    ['products', '', ['c']],
    ['all', '  KES ', ['b']],
    ['unread', 'order', ['a']],
  ] as const)('filter %s with search "%s"', (filter, search, expected) => {
    expect(ids(filterNotifications(items, filter, search))).toEqual(expected);
  });

  it('groups by local day and hides empty groups', () => {
    const groups = groupByDay(items, NOW);
    expect(groups.map((g) => [g.title, ids(g.items)])).toEqual([
      ['Today', ['a']],
      ['Yesterday', ['d']],
      ['Earlier', ['b', 'c']],
    ]);
    expect(groupByDay([items[2] as AppNotification], NOW).map((g) => g.title)).toEqual(['Earlier']);
  });

  it('counts the figures over the loaded items', () => {
    expect(figuresOf(items, NOW)).toEqual({ total: 4, unread: 3, today: 1, thisWeek: 3 });
  });

  it.each([
    [0, 'unread', '', 'none'],
    [3, 'unread', '', 'caught-up'],
    [3, 'unread', 'x', 'no-results'],
    [3, 'orders', '', 'no-results'],
  ] as const)('empty state with %i loaded, filter %s, search "%s"', (total, filter, search, kind) => {
    expect(emptyKind(total, filter, search)).toBe(kind);
  });

  it('labels the bell and the WhatsApp pill', () => {
    expect(bellLabel(0)).toEqual({ count: null, label: 'Notifications' });
    expect(bellLabel(7)).toEqual({ count: '7', label: 'Notifications, 7 unread' });
    expect(bellLabel(100).count).toBe('99+');
    expect(deliveryPill({ is_whatsapp: true, whatsapp: null })).toBeNull();
    expect(
      deliveryPill({ is_whatsapp: false, whatsapp: { status: 'sent', failure_reason: null } }),
    ).toBeNull();
    expect(
      deliveryPill({
        is_whatsapp: true,
        whatsapp: { status: 'failed', failure_reason: 'Number not on WhatsApp' },
      }),
    ).toMatchObject({
      label: 'Failed',
      accessibilityLabel: 'WhatsApp delivery Failed: Number not on WhatsApp',
    });
    expect(
      deliveryPill({ is_whatsapp: true, whatsapp: { status: 'read', failure_reason: null } })?.label,
    ).toBe('Read ✓✓');
  });

  it('reads the service’s `read` flag when `is_read` is absent', () => {
    expect(parseNotification({ _id: 'x', read: true })?.is_read).toBe(true);
    expect(parseNotification({ title: 'no id' })).toBeNull();
  });
});
