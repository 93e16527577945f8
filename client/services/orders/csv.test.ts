import { describe, expect, it } from 'vitest';
import type { Order } from '../records/order';
import {
  checkoutsCsv,
  chosenExportColumns,
  csvCell,
  csvFileName,
  DEFAULT_EXPORT_COLUMNS,
  exportColumnsLikeTable,
  ordersCsv,
  type ExportColumn,
  type ExportColumnKey,
} from './csv';
import { DEFAULT_COLUMNS, type ColumnSetting } from './list';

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

  /** The export columns with exactly `keys` ticked, in that order, ahead of the others. */
  const choose = (keys: ExportColumnKey[]): ExportColumn[] => [
    ...keys.map(
      (key) => ({ ...DEFAULT_EXPORT_COLUMNS.find((c) => c.key === key), key, visible: true }) as ExportColumn,
    ),
    ...DEFAULT_EXPORT_COLUMNS.filter((c) => !keys.includes(c.key)).map((c) => ({ ...c, visible: false })),
  ];
  const tagged: Order = {
    _id: '3',
    order_number: 'TND-1003',
    platform: 'pos',
    location_name: 'Westlands',
    tags: ['wholesale', 'repeat, monthly'],
    delivery_status: 'in_transit',
    etims_sync_status: 'failed',
    customer: { first_name: 'Otieno' },
  };

  it.each<[string, ExportColumnKey[], Order, string[]]>([
    [
      'a reordered subset',
      ['customer', 'order'],
      orders[0] as Order,
      ['"Customer","Order"', '"Wanjiku ""Shiku"" Kamau","TND-1001"'],
    ],
    [
      'the added columns',
      ['order', 'channel', 'location', 'delivery_status', 'delivery_method', 'tags', 'etims_status'],
      tagged,
      [
        '"Order","Channel","Location","Delivery status","Delivery method","Tags","eTIMS status"',
        '"TND-1003","Point of Sale","Westlands","in_transit","Shipping","wholesale, repeat, monthly","failed"',
      ],
    ],
    [
      'added columns without values',
      ['channel', 'location', 'tags', 'etims_status', 'delivery_status'],
      orders[1] as Order,
      ['"Channel","Location","Tags","eTIMS status","Delivery status"', '"Online Store","","","",""'],
    ],
    ['one column', ['total'], orders[0] as Order, ['"Total"', '"1234.50"']],
  ])('writes %s in the chosen order', (_, keys, order, lines) => {
    expect(ordersCsv([order], choose(keys)).split('\n')).toEqual(lines);
  });

  it('knows when every column was unticked', () => {
    expect(chosenExportColumns(choose([]))).toEqual([]);
    expect(chosenExportColumns(DEFAULT_EXPORT_COLUMNS).map((c) => c.key)).toEqual([
      'order',
      'date',
      'customer',
      'total',
      'payment_status',
      'fulfillment_status',
      'items',
      'status',
    ]);
  });

  const table = (keys: ColumnSetting['key'][], hidden: ColumnSetting['key'][] = []): ColumnSetting[] =>
    keys.map((key) => ({
      ...(DEFAULT_COLUMNS.find((c) => c.key === key) as ColumnSetting),
      visible: !hidden.includes(key),
    }));
  const shape = (columns: ExportColumn[]) => columns.map((c) => `${c.key}${c.visible ? '' : '-'}`);

  it.each<[string, ColumnSetting[], readonly ExportColumn[], string[]]>([
    [
      "the table's default columns",
      [...DEFAULT_COLUMNS],
      DEFAULT_EXPORT_COLUMNS,
      [
        'order',
        'date',
        'customer',
        'channel',
        'location',
        'total',
        'payment_status',
        'fulfillment_status',
        'items',
        'delivery_status',
        'delivery_method',
        'tags',
        'etims_status',
        'status-',
      ],
    ],
    [
      'a moved and a hidden table column, with the branch following the channel',
      table(['etims_status', 'destination', 'total', 'channel', 'order'], ['channel']),
      choose(['customer', 'order']),
      [
        'etims_status',
        'total',
        'channel-',
        'location-',
        'order',
        'customer-',
        'date-',
        'payment_status-',
        'fulfillment_status-',
        'items-',
        'status-',
        'delivery_status-',
        'delivery_method-',
        'tags-',
      ],
    ],
  ])('follows %s', (_, tableColumns, current, out) => {
    expect(shape(exportColumnsLikeTable(tableColumns, current))).toEqual(out);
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
