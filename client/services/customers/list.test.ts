import { describe, expect, it } from 'vitest';
import type { Customer } from '../records/customer';
import {
  exportFileName,
  exportPlan,
  filterCustomers,
  offlineSegment,
  listQuery,
  sortCustomers,
  toggleSort,
  type ClientFilters,
  type HistoryFilter,
} from './list';

const rows: Customer[] = [
  {
    _id: 'a',
    first_name: 'Zawadi',
    email: 'z@x.ke',
    total_orders: 0,
    total_spent: 0,
    created_at: '2025-01-03',
  },
  {
    _id: 'b',
    first_name: 'amina',
    phone: '0712 000111',
    total_orders: 1,
    total_spent: 900,
    marketing_opt_in: true,
    created_at: '2025-01-01',
  },
  {
    _id: 'c',
    email: 'baraka@x.ke',
    customer_tags: ['VIP'],
    total_orders: 12,
    total_spent: 100_000,
    marketing_consent: { email: true },
    created_at: '2025-01-02',
  },
];
const none: ClientFilters = { subscription: 'any', history: 'any', search: '' };
const ids = (list: Customer[]) => list.map((c) => c._id);

describe('listQuery', () => {
  it('leaves out the All segment and an empty search', () => {
    expect(listQuery('all', '  ', { field: 'created_at', dir: 'desc' })).toEqual({
      limit: 200,
      sort: 'created_at',
      sort_dir: 'desc',
    });
    expect(listQuery('returning', ' amina ', { field: 'name', dir: 'asc' })).toMatchObject({
      segment_id: 'returning',
      search: 'amina',
    });
  });
});

describe('filterCustomers', () => {
  it.each<[Partial<ClientFilters>, string[]]>([
    [{}, ['a', 'b', 'c']],
    [{ subscription: 'subscribed' }, ['b', 'c']],
    [{ subscription: 'not_subscribed' }, ['a']],
    [{ history: 'none' }, ['a']],
    [{ history: 'first_time' }, ['b']],
    [{ history: 'returning' }, ['c']],
    [{ search: 'AMINA' }, ['b']],
    [{ search: 'vip' }, ['c']],
    [{ search: '000111' }, ['b']],
    [{ search: 'baraka@' }, ['c']],
    [{ subscription: 'subscribed', history: 'none' }, []],
  ])('%j', (f, expected) => {
    expect(ids(filterCustomers(rows, { ...none, ...f }))).toEqual(expected);
  });
});

describe('rows saved on this device', () => {
  // A row pulled before the service kept figures on it: its history is unknown, not "no orders".
  const unknown: Customer = { _id: 'u', first_name: 'Unknown', marketing_consent: { email: true } };
  const local = [...rows, unknown];

  it.each<[HistoryFilter, string[]]>([
    ['any', ['a', 'b', 'c', 'u']],
    ['none', ['a']],
    ['first_time', ['b']],
  ])('history %s leaves out a row without its count', (history, expected) => {
    expect(ids(filterCustomers(local, { ...none, history }))).toEqual(expected);
  });

  it.each<[string, string[] | null]>([
    ['all', ['a', 'b', 'c', 'u']],
    ['subscribed', ['b', 'c', 'u']],
    ['first_time', ['b']],
    ['returning', ['c']],
    ['abandoned', null],
    ['64b000000000000000000001', null],
  ])('segment %s', (segment, expected) => {
    const kept = offlineSegment(local, segment);
    expect(kept === null ? null : ids(kept)).toEqual(expected);
  });
});

describe('sorting', () => {
  it('compares numbers as numbers and names case-insensitively', () => {
    expect(ids(sortCustomers(rows, { field: 'total_spent', dir: 'desc' }))).toEqual(['c', 'b', 'a']);
    expect(ids(sortCustomers(rows, { field: 'total_orders', dir: 'asc' }))).toEqual(['a', 'b', 'c']);
    expect(ids(sortCustomers(rows, { field: 'name', dir: 'asc' }))).toEqual(['b', 'c', 'a']);
    expect(ids(sortCustomers(rows, { field: 'created_at', dir: 'desc' }))).toEqual(['a', 'c', 'b']);
  });

  it('flips the current column and starts a new one by its kind', () => {
    expect(toggleSort({ field: 'created_at', dir: 'desc' }, 'name')).toEqual({ field: 'name', dir: 'asc' });
    expect(toggleSort({ field: 'name', dir: 'asc' }, 'name')).toEqual({ field: 'name', dir: 'desc' });
    expect(toggleSort({ field: 'name', dir: 'asc' }, 'total_spent')).toEqual({
      field: 'total_spent',
      dir: 'desc',
    });
  });
});

describe('exportPlan', () => {
  it('sends the selection first, then the filtered rows, else only segment and search', () => {
    const filtered = filterCustomers(rows, { ...none, history: 'returning' });
    expect(exportPlan('vip', ' ka ', new Set(['b']), { ...none, history: 'returning' }, filtered)).toEqual({
      kind: 'export',
      filters: { segment_id: 'vip', search: 'ka', ids: ['b'] },
    });
    expect(exportPlan('all', '', new Set(), { ...none, history: 'returning' }, filtered)).toEqual({
      kind: 'export',
      filters: { ids: ['c'] },
    });
    expect(exportPlan('all', '', new Set(), none, rows)).toEqual({ kind: 'export', filters: {} });
  });

  it('exports nothing when a client filter leaves no rows', () => {
    expect(exportPlan('all', '', new Set(), { ...none, search: 'nobody' }, [])).toEqual({ kind: 'nothing' });
  });

  it('names the file by the local date', () => {
    expect(exportFileName(new Date(2025, 0, 9, 23, 59))).toBe('customers-2025-01-09.csv');
  });
});
