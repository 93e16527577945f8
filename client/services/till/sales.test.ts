import { describe, expect, it } from 'vitest';
import type { Order } from '../records';
import {
  emptySalesText,
  etimsBadge,
  filterSales,
  groupSalesByDay,
  salesSummary,
  summaryStrip,
} from './sales';

// Local times, so the calendar days hold in any time zone the tests run in.
const NOW = new Date(2025, 2, 14, 15, 0);
const at = (day: number, hour: number) => new Date(2025, 2, day, hour, 0).toISOString();

const sale = (id: string, over: Partial<Order>): Order => ({ _id: `00000000000000000000${id}`, ...over });
const ROWS: Order[] = [
  sale('0001', { order_number: 'TD-1', time_of_supply: at(14, 9), total: 500, payment: { method: 'cash' } }),
  sale('0002', {
    order_number: 'OFF-AB12',
    created_at: at(14, 11),
    total: 250.5,
    payment: { method: 'mpesa', mpesa_receipt: 'QWE123' },
  }),
  sale('0003', {
    order_number: 'TD-3',
    time_of_supply: at(13, 18),
    total: 900,
    payment: { method: 'card' },
    shipping_address: { full_name: 'Amina Wafula' },
  }),
  sale('0004', {
    order_number: 'TD-4',
    offline_number: 'OFF-K7000A',
    created_at: new Date(2024, 11, 31, 12).toISOString(),
    total: 40,
    etims_sync_status: 'synced',
  }),
  sale('0005', { order_number: 'TD-5', total: 70 }),
];

describe('sales tab', () => {
  it.each([
    ['all', '', ['OFF-AB12', 'TD-1', 'TD-3', 'TD-4', 'TD-5']],
    ['today', '', ['OFF-AB12', 'TD-1']],
    ['mpesa', '', ['OFF-AB12']],
    ['card', '', ['TD-3']],
    ['cash', '', ['TD-1']],
    ['unsynced', '', ['OFF-AB12']],
    ['all', ' amina ', ['TD-3']],
    ['all', 'qwe', ['OFF-AB12']],
    // A synced sale is found by the service's number and by the device's.
    ['all', 'td-4', ['TD-4']],
    ['all', 'off-k7', ['TD-4']],
    ['all', 'OFF-', ['OFF-AB12', 'TD-4']],
  ] as const)('filter %s, search "%s"', (filter, search, numbers) => {
    expect(filterSales(ROWS, filter, search, NOW).map((o) => o.order_number)).toEqual(numbers);
  });

  it('groups by local day; sales without any time fall in no group', () => {
    const groups = groupSalesByDay(filterSales(ROWS, 'all', '', NOW), NOW);
    expect(groups.map((g) => [g.label, g.countLabel])).toEqual([
      ['Today', '2 sales'],
      ['Yesterday', '1 sale'],
      ['Tue, 31 Dec 2024', '1 sale'],
    ]);
    expect(groups.flatMap((g) => g.sales).map((o) => o.order_number)).not.toContain('TD-5');
  });

  it("summarises today's sales over the whole table", () => {
    expect(summaryStrip(salesSummary(ROWS, NOW))).toEqual([
      { label: 'Sales today', value: '2' },
      { label: 'Revenue', value: 'Ksh 750.50' },
      { label: 'Avg ticket', value: 'Ksh 375.25' },
    ]);
    expect(summaryStrip(salesSummary([], NOW))[2]).toEqual({ label: 'Avg ticket', value: '-' });
  });

  it('badges and empty texts', () => {
    expect(ROWS.map(etimsBadge)).toEqual([null, null, null, 'eTIMS ✓', null]);
    expect(etimsBadge(sale('9', { etims_sync_status: 'failed' }))).toBe('eTIMS pending');
    expect(emptySalesText('all', ' x ')).toBe('No orders match your search');
    expect(emptySalesText('mpesa', '')).toBe('No orders in M-Pesa');
    expect(emptySalesText('all', '')).toBe('No sales yet');
  });
});
