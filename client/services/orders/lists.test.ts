import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import {
  ageText,
  archivedSummary,
  checkoutMetrics,
  draftsSummary,
  searchLoaded,
  shownCheckouts,
} from './lists';

describe('drafts and archived orders', () => {
  const rows: Order[] = [
    {
      _id: '1',
      order_number: 'D-1',
      total: 100,
      updated_at: '2025-03-02T00:00:00Z',
      customer: { first_name: 'Kevin', email: 'kevin@mail.demo' },
    },
    {
      _id: '2',
      order_number: 'D-2',
      total: 50.5,
      archived_at: '2025-03-01T00:00:00Z',
      items: [{ title: 'Cooking oil' }],
      shipping_address: { email: 'grace@mail.demo' },
    },
  ];

  it('sums the loaded totals and takes the first row for the last change', () => {
    expect(draftsSummary(rows, 12)).toEqual({ count: 12, value: 150.5, last: '2025-03-02T00:00:00Z' });
    expect(archivedSummary(rows.slice(1), 1).last).toBe('2025-03-01T00:00:00Z');
    expect(draftsSummary([], 0)).toEqual({ count: 0, value: 0, last: undefined });
  });

  it.each([
    ['d-2', ['2']],
    ['kevin', ['1']],
    ['GRACE@', ['2']],
    ['oil', ['2']],
    ['  ', ['1', '2']],
  ])('search %j finds %j', (q, ids) => {
    expect(searchLoaded(rows, q).map((o) => o._id)).toEqual(ids);
  });
});

describe('abandoned checkouts', () => {
  const rows: Order[] = [
    {
      _id: 'a',
      shipping_address: { full_name: 'Otieno' },
      total: 300,
      currency: 'KES',
      created_at: '2025-03-01T00:00:00Z',
      recovery_email_sent: true,
    },
    {
      _id: 'b',
      shipping_address: { email: 'anon@mail.demo' },
      total: 900,
      created_at: '2025-03-03T00:00:00Z',
    },
    { _id: 'c', shipping_address: { full_name: 'Achieng' }, total: 50, created_at: '2025-03-02T00:00:00Z' },
  ];

  it('filters by recovery state, searches and sorts', () => {
    expect(shownCheckouts(rows, 'all', '', 'created_at').map((c) => c._id)).toEqual(['b', 'c', 'a']);
    expect(shownCheckouts(rows, 'not_sent', '', 'total').map((c) => c._id)).toEqual(['b', 'c']);
    expect(shownCheckouts(rows, 'sent', '', 'customer').map((c) => c._id)).toEqual(['a']);
    expect(shownCheckouts(rows, 'all', 'unknown', 'customer').map((c) => c._id)).toEqual(['b']);
  });

  it('counts the recovery rate, and 0 over an empty list', () => {
    expect(checkoutMetrics(rows)).toEqual({ count: 3, value: 1250, currency: 'KES', sent: 1, rate: 33 });
    expect(checkoutMetrics([])).toEqual({ count: 0, value: 0, currency: 'KES', sent: 0, rate: 0 });
  });

  const now = Date.parse('2025-03-10T12:00:00Z');
  it.each([
    ['2025-03-10T11:59:30Z', '0m ago'],
    ['2025-03-10T11:01:00Z', '59m ago'],
    ['2025-03-10T00:00:01Z', '11h ago'],
    ['2025-03-09T00:00:00Z', '1 day ago'],
    ['2025-03-01T00:00:00Z', '9 days ago'],
  ])('%s reads %s', (at, text) => {
    expect(ageText(at, now)).toBe(text);
  });
});
