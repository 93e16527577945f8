import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import { checkoutsCsv, csvCell, csvFileName, ordersCsv } from './csv';

describe('CSV cells', () => {
  it.each([
    ['plain', '"plain"'],
    ['Mama "Mboga" Stores, Ltd', '"Mama ""Mboga"" Stores, Ltd"'],
    ['two\nlines', '"two\nlines"'],
    ['', '""'],
    [null, '""'],
    [1250, '"1250"'],
    ['-12.50', '"-12.50"'],
    ['=HYPERLINK("http://x")', '"\'=HYPERLINK(""http://x"")"'],
    ['+254712345678', '"\'+254712345678"'],
    ['@SUM(A1)', '"\'@SUM(A1)"'],
    ['-cmd', '"\'-cmd"'],
  ])('%j is written %s', (value, cell) => {
    expect(csvCell(value)).toBe(cell);
  });
});

describe('orders export', () => {
  const orders: Order[] = [
    {
      _id: '1',
      order_number: 'TND-1001',
      created_at: '2025-03-14T12:07:00.000Z',
      customer: { first_name: 'Wanjiku "Shiku"', last_name: 'Kamau' },
      total: 1234.5,
      payment: { status: 'paid' },
      fulfillment_status: 'fulfilled',
      item_count: 3,
      status: 'delivered',
    },
    { _id: '2', order_number: 'TND-1002', created_at: '2025-03-15T08:00:00Z' },
  ];

  it('writes the header and one row per order in the fixed column order', () => {
    expect(ordersCsv(orders).split('\n')).toEqual([
      '"Order","Date","Customer","Total","Payment","Fulfillment","Items","Status"',
      '"TND-1001","2025-03-14T12:07:00.000Z","Wanjiku ""Shiku"" Kamau","1234.50","paid","fulfilled","3","delivered"',
      '"TND-1002","2025-03-15T08:00:00.000Z","","0.00","pending","unfulfilled","",""',
    ]);
  });

  it('writes abandoned checkouts with their recovery state', () => {
    const lines = checkoutsCsv([
      {
        _id: 'c',
        shipping_address: { full_name: 'Amina', email: 'amina@mail.demo' },
        items: [{}, {}],
        total: 90,
        currency: 'KES',
        created_at: '2025-03-01T00:00:00Z',
        recovery_email_sent: true,
      },
      { _id: 'd' },
    ]).split('\n');
    expect(lines).toEqual([
      '"Customer","Email","Items","Total","Currency","Created","Recovery Sent"',
      '"Amina","amina@mail.demo","2","90.00","KES","2025-03-01T00:00:00.000Z","Yes"',
      '"Unknown","","0","0.00","KES","","No"',
    ]);
  });

  it('dates the file by the local calendar', () => {
    // 23:30 local on the last day of the month: UTC may already be the next day.
    expect(csvFileName('orders', new Date(2025, 0, 31, 23, 30))).toBe('orders-2025-01-31.csv');
    expect(csvFileName('abandoned-checkouts', new Date(2025, 8, 5, 0, 5))).toBe(
      'abandoned-checkouts-2025-09-05.csv',
    );
  });
});
