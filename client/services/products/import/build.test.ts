import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api/http';
import { analyseCsv } from './analyse';
import { autoMapColumns } from './map';
import { buildPayload } from './payload';
import { planImport, summariseRows, type ImportGroup, type ImportPlan } from './plan';
import { runImport } from './run';
import { parseCSV } from './parse';
import { sampleCsv } from './sample';
import { cellReader, validateRows } from './validate';

const HEADERS = [
  'Title',
  'Handle',
  'Price',
  'Stock',
  'Free Shipping',
  'Status',
  'Option1 Name',
  'Option1 Value',
];

function firstGroup(plan: ImportPlan): ImportGroup {
  const [group] = plan.groups;
  if (!group) throw new Error('no product planned');
  return group;
}

function check(lines: string[][]) {
  const mapping = autoMapColumns(HEADERS);
  const errors = validateRows(lines, HEADERS, mapping);
  return { mapping, errors, plan: planImport(lines, HEADERS, mapping, errors) };
}

describe('validateRows', () => {
  it.each([
    ['a full row is clean', ['Chai', 'chai', '40', '3', 'yes', 'Active', '', ''], []],
    ['no title and no handle needs a title', ['', '', '40', '', '', '', '', ''], ['Title is required']],
    ['no title but a handle is a variant row', ['', 'chai', '', '', '', '', 'Size', 'L'], []],
    ['a product row needs its price', ['Chai', '', '', '', '', '', '', ''], ['Price is required']],
    ['12abc is not a number', ['Chai', '', '12abc', '', '', '', '', ''], ['Price must be a number']],
    ['y is not a boolean', ['Chai', '', '40', '', 'y', '', '', ''], ['Free Shipping must be true/false']],
    [
      'an unknown status lists the choices',
      ['Chai', '', '40', '', '', 'live', '', ''],
      ['Must be: draft, active, archived'],
    ],
    ['a short row reads empty cells', ['Chai'], ['Price is required']],
  ])('%s', (_name, row, messages) => {
    expect(check([row]).errors.map((e) => e.message)).toEqual(messages);
  });

  it('asks for a required field even when it is not mapped', () => {
    const errors = validateRows([['Chai']], ['Title'], { title: 'Title' });
    expect(errors).toEqual([{ row: 0, field: 'price', message: 'Price is required' }]);
  });
});

describe('grouping rows into products', () => {
  const ROWS = [
    ['', 'orphan', '10', '1', '', '', 'Size', 'S'], // 0: before any product
    ['Kikoi', 'kikoi', '1500', '5', '', '', 'Size', 'S'], // 1
    ['', 'kikoi', '', '4', '', '', 'Size', 'M'], // 2
    ['Broken', 'broken', 'abc', '', '', '', 'Size', 'S'], // 3: invalid product
    ['', 'broken', '10', '2', '', '', 'Size', 'M'], // 4: its variant
    ['Chai', 'chai', '40', '7', '', '', '', ''], // 5
    ['', 'chai', 'x', '', '', '', 'Size', 'L'], // 6: invalid variant of a good product
  ];

  it('drops orphan rows and the variants of a skipped product instead of moving them up', () => {
    const { plan } = check(ROWS);
    expect(plan.groups).toEqual([
      { productRow: 1, variantRows: [2] },
      { productRow: 5, variantRows: [] },
    ]);
    expect(plan.skippedRows).toEqual([3, 6]);
    expect(plan.orphanRows).toEqual([0, 4]);
  });

  it('counts products and variants as the review shows them', () => {
    expect(summariseRows(ROWS, HEADERS, autoMapColumns(HEADERS))).toEqual({
      products: 3,
      variants: 4,
      rows: 7,
    });
  });

  it('refuses a file of more than 1,000 products before anything is sent', () => {
    const product = (n: number) => `"Item ${n}",${n}`;
    const text = ['Title,Price', ...Array.from({ length: 1001 }, (_, i) => product(i))].join('\n');
    expect(analyseCsv(text).refusal).toMatch(/^This file holds 1,001 products\. Import at most 1,000/);
    expect(analyseCsv(['Title,Price', product(1)].join('\n')).refusal).toBeNull();
  });
});

describe('building products', () => {
  it('turns the sample into one product with three variants', () => {
    const { headers, rows } = parseCSV(sampleCsv());
    const mapping = autoMapColumns(headers);
    expect(Object.keys(mapping)).toHaveLength(42);
    const errors = validateRows(rows, headers, mapping);
    expect(errors).toEqual([]);
    const p = buildPayload(
      cellReader(headers, mapping),
      rows,
      firstGroup(planImport(rows, headers, mapping, errors)),
    );
    expect(p).toMatchObject({
      title: 'Example Kikoi Cotton Shirt',
      currency: 'KES',
      price: 1499,
      status: 'active',
      ships_from: 'Nairobi',
      tax_inclusive: true,
      free_shipping: false,
      dimensions: { length: 30, width: 25, height: 2 },
      tags: ['clothing', 'unisex', 'casual', 'cotton'],
      stock: 132,
    });
    expect(p).not.toHaveProperty('handle');
    expect(p).not.toHaveProperty('image_url');
    expect(p.variants?.map((v) => [v.name, v.price, v.stock, v.sku])).toEqual([
      ['Small / Green', 1499, 50, 'KKS-001-SG'],
      ['Small / Maroon', 1499, 42, 'KKS-001-SM'],
      ['Medium / Green', 1599, 40, 'KKS-001-MG'],
    ]);
  });

  it('sends defaults for a bare row and no variants without options', () => {
    const rows = [['Chai', '', '40', '', '', 'ACTIVE', '', '']];
    const { plan } = check(rows);
    const p = buildPayload(cellReader(HEADERS, autoMapColumns(HEADERS)), rows, firstGroup(plan));
    expect(p).toEqual({
      title: 'Chai',
      description: '',
      price: 40,
      currency: 'KES',
      stock: 0,
      condition: 'new',
      status: 'active',
    });
  });

  it('gives a variant without its own price the product price', () => {
    const rows = [
      ['Kikoi', 'kikoi', '1500', '5', '', '', 'Size', 'S'],
      ['', 'kikoi', '', '4.9', '', '', 'Size', 'M'],
    ];
    const { plan } = check(rows);
    const p = buildPayload(cellReader(HEADERS, autoMapColumns(HEADERS)), rows, firstGroup(plan));
    expect(p.variants?.map((v) => [v.name, v.price, v.stock, v.options])).toEqual([
      ['S', 1500, 5, { Size: 'S' }],
      ['M', 1500, 4, { Size: 'M' }],
    ]);
    expect(p.stock).toBe(9);
  });
});

describe('runImport', () => {
  const ROWS = [
    ['Chai', '', '40', '', '', '', '', ''],
    ['Unga', '', '210', '', '', '', '', ''],
    ['Sukari', '', '180', '', '', '', '', ''],
  ];

  it('goes on past a rejected product and names its row and the reason', async () => {
    const { mapping, plan } = check(ROWS);
    const rejected = new ApiError(
      'Request failed',
      'ERR_BAD_RESPONSE',
      { method: 'POST', url: '/products', headers: {} },
      {
        status: 400,
        data: { error: 'price must not be negative' },
        headers: new Headers(),
      },
    );
    const create = vi
      .fn()
      .mockResolvedValueOnce({})
      .mockRejectedValueOnce(rejected)
      .mockRejectedValueOnce('odd');
    const progress: number[] = [];
    const result = await runImport(ROWS, HEADERS, mapping, plan, {
      create,
      onProgress: (percent) => progress.push(Math.round(percent)),
    });
    expect(create).toHaveBeenCalledTimes(3);
    expect(result).toMatchObject({ success: 1, failed: 2, notStarted: 0 });
    expect(result.errors).toEqual([
      'Row 2 "Unga": price must not be negative',
      'Row 3 "Sukari": Unknown error',
    ]);
    expect(progress).toEqual([33, 67, 100]);
  });

  it('stops between products when asked', async () => {
    const { mapping, plan } = check(ROWS);
    let stop = false;
    const create = vi.fn(async () => {
      stop = true;
    });
    const result = await runImport(ROWS, HEADERS, mapping, plan, { create, shouldStop: () => stop });
    expect(create).toHaveBeenCalledTimes(1);
    expect(result).toMatchObject({ success: 1, failed: 0, notStarted: 2 });
  });
});
