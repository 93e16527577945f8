import { describe, expect, it } from 'vitest';
import {
  barWidths,
  flagOf,
  formatShare,
  funnel,
  makeRef,
  pageName,
  pagePath,
  relativeTime,
  shareLink,
} from './figures';

describe('funnel', () => {
  it('works out conversion, step conversion, drop-off and band widths', () => {
    const f = funnel({ page_view: 200, add_to_cart: 50, begin_checkout: 20, purchase: 5 });
    expect(f?.conversion).toBeCloseTo(2.5);
    const [views, carts, checkouts, buys] = f?.steps ?? [];
    if (!views || !carts || !checkouts || !buys) throw new Error('four steps expected');
    expect([views.stepConversion, views.dropOff, views.width]).toEqual([100, 0, 100]);
    expect([carts.stepConversion, carts.dropOff, carts.width]).toEqual([25, 150, 25]);
    expect([checkouts.stepConversion, checkouts.dropOff, checkouts.width]).toEqual([40, 30, 22]);
    // The last band never below 22% and then narrowed to 65% of itself.
    expect(buys.width).toBeCloseTo(22 * 0.65);
    expect(buys.dropOff).toBe(15);
  });

  it.each([[null], [{}], [{ page_view: 0, add_to_cart: 3 }]])('has nothing to draw for %j', (counts) => {
    expect(funnel(counts)).toBeNull();
  });

  it('reads a step after an empty step as 0% instead of dividing by zero', () => {
    const f = funnel({ page_view: 10, add_to_cart: 0, begin_checkout: 0, purchase: 0 });
    expect(f?.steps[2]?.stepConversion).toBe(0);
  });
});

describe('shares and bars', () => {
  it.each([
    [7, 100, '7.0%'],
    [12, 100, '12%'],
    [9.96, 100, '10%'],
    [9.94, 100, '9.9%'],
    [0, 100, '0.0%'],
    [5, 0, '0.0%'],
  ])('%d of %d reads %s', (part, whole, text) => {
    expect(formatShare(part, whole)).toBe(text);
  });

  it.each([
    [
      [100, 50, 1, 0],
      [100, 50, 2, 2],
    ],
    [
      [0, 0, 0],
      [2, 2, 2],
    ],
    [[], []],
  ])('bars of %j are %j percent long', (values, widths) => {
    expect(barWidths(values)).toEqual(widths);
  });
});

describe('flags, times and page names', () => {
  it.each([
    ['ke', '🇰🇪'],
    ['GB', '🇬🇧'],
    ['KEN', ''],
    ['', ''],
    [null, ''],
    ['1a', ''],
  ])('flag of %j is %j', (code, flag) => {
    expect(flagOf(code)).toBe(flag);
  });

  const now = Date.parse('2026-03-01T12:00:00Z');
  it.each([
    [now + 5000, 'just now'],
    [now - 14_999, 'just now'],
    [now - 15_000, '15s ago'],
    [now - 59_999, '59s ago'],
    [now - 60_000, '1m ago'],
    [now - 3_599_000, '59m ago'],
    [now - 3_600_000, '1h ago'],
  ])('an event at %d reads %s', (at, text) => {
    expect(relativeTime(at, now)).toBe(text);
  });

  it.each([
    [{ page: 'product', path: '/products/kikoi', title: 'Kikoi wrap' }, 'Kikoi wrap', '/products/kikoi'],
    [{ page: 'search', path: '/search?q=tea' }, 'Search: “tea”', '/search'],
    [{ page: 'search', path: '/search?query=mugs' }, 'Search: “mugs”', '/search'],
    [
      { page: 'collection', path: '/collections/new__arrivals-2' },
      'new arrivals 2',
      '/collections/new__arrivals-2',
    ],
    [{ page: 'collection', path: '/collections/all' }, 'Collection', '/collections/all'],
    [{ page: 'page', path: '/pages/about-us' }, 'about us', '/pages/about-us'],
    [{ page: 'home', path: '/' }, 'Home', null],
    [{ page: 'cart', path: '/cart#top' }, 'Cart', '/cart'],
    [{ page: 'odd', path: '' }, 'odd', null],
  ])('%j is named %j under %j', (p, name, path) => {
    expect(pageName(p)).toBe(name);
    expect(pagePath(p)).toBe(path);
  });
});

describe('share links', () => {
  it('makes a fresh ref from the seller id and the time', () => {
    const a = makeRef('64f0c1a1b2', 1_700_000_000_000);
    const b = makeRef('64f0c1a1b2', 1_700_000_000_001);
    expect(a.startsWith('a1b2')).toBe(true);
    expect(a).not.toBe(b);
    expect(a.slice(4)).toBe((1_700_000_000_000).toString(36));
    expect(makeRef(null, 35).slice(0, 4)).toBe('0000');
  });

  it.each([
    [
      { store: 'duka.example.shop', ref: 'a1b2x', channel: 'whatsapp' },
      'https://duka.example.shop?ref=a1b2x&utm_source=whatsapp',
    ],
    [
      { store: 'duka.example.shop', slug: 'kikoi-wrap', ref: 'r', channel: 'sms' },
      'https://duka.example.shop/products/kikoi-wrap?ref=r&utm_source=sms',
    ],
  ])('links %j to %s', (opts, link) => {
    expect(shareLink(opts)).toBe(link);
  });
});
