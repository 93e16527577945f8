import { describe, expect, it } from 'vitest';
import {
  appendPage,
  cacheServes,
  createdAfter,
  filterTitle,
  listPage,
  listParams,
  DEFAULT_QUERY,
} from './query';

describe('date ranges', () => {
  const now = new Date(2025, 2, 14, 15, 7, 30);

  it.each([
    ['today', new Date(2025, 2, 14).toISOString()],
    ['7d', new Date(now.getTime() - 604_800_000).toISOString()],
    ['30d', new Date(now.getTime() - 2_592_000_000).toISOString()],
    ['all', undefined],
  ] as const)('%s starts at %s', (range, start) => {
    expect(createdAfter(range, now)).toBe(start);
  });

  it('sends the range, the trimmed search and the bucket with the unpaid filter', () => {
    expect(
      listParams({ ...DEFAULT_QUERY, search: 'TND-1001', range: '7d', bucket: 'failed' }, 2, now),
    ).toEqual({
      page: 2,
      limit: 20,
      filter: 'unpaid',
      search: 'TND-1001',
      created_after: new Date(now.getTime() - 604_800_000).toISOString(),
      unpaid_bucket: 'failed',
    });
    expect(listParams(DEFAULT_QUERY, 1, now)).toEqual({ page: 1, limit: 20, filter: 'all' });
  });
});

describe('filter menu and the local stand-in', () => {
  it.each([
    ['unpaid', 'awaiting_payment', 'Awaiting payment'],
    ['unpaid', 'failed', 'Payment failed'],
    ['unpaid', 'abandoned', 'Abandoned checkout'],
    ['unpaid', 'something_new', 'Unpaid'],
    ['open', null, 'Open'],
    ['local_delivery', null, 'Local Delivery'],
  ] as const)('filter %s with bucket %s is titled %s', (filter, bucket, title) => {
    expect(filterTitle(filter, bucket)).toBe(title);
  });

  it('only the unnarrowed list falls back to the local table', () => {
    expect(cacheServes({ ...DEFAULT_QUERY, filter: 'unpaid' })).toBe(true);
    expect(cacheServes({ ...DEFAULT_QUERY, search: 'x' })).toBe(false);
    expect(cacheServes({ ...DEFAULT_QUERY, range: 'today' })).toBe(false);
    expect(cacheServes({ ...DEFAULT_QUERY, bucket: 'failed' })).toBe(false);
  });
});

describe('list replies', () => {
  const a = { _id: 'a' };
  const b = { _id: 'b' };

  it.each([
    [{ orders: [a, b], total: 57 }, 'orders', [a, b], 57],
    [[a, b], 'orders', [a, b], 2],
    [{ checkouts: [a], total: 3 }, 'checkouts', [a], 3],
    [{ orders: [a, { title: 'no id' }, null] }, 'orders', [a], 1],
    [null, 'orders', [], 0],
  ])('%j reads as rows and total', (data, key, rows, total) => {
    expect(listPage(data, key)).toEqual({ rows, total });
  });

  it('a further page never repeats a loaded row', () => {
    expect(appendPage([a], [a, b])).toEqual([a, b]);
  });
});
