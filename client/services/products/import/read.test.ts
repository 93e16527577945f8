import { describe, expect, it } from 'vitest';
import { autoMapColumns, columnChoices, normaliseHeader } from './map';
import { parseCSV } from './parse';
import { PRODUCT_FIELDS } from './fields';
import { fileSizeText, isCsvFile } from './files';
import { isBooleanText, parseBoolean, parseNumber } from './values';

describe('parseCSV', () => {
  it.each([
    ['a quoted comma stays one field', 'Title,Price\n"Unga, 2kg",210', [['Unga, 2kg', '210']]],
    ['a doubled quote yields one quote', 'Title,Price\n"The ""best"" chai",50', [['The "best" chai', '50']]],
    [
      'a quoted line break stays inside its field',
      'Title,Description\r\n"Kikoi","Line one\nline two"\r\nSufuria,Steel',
      [
        ['Kikoi', 'Line one\nline two'],
        ['Sufuria', 'Steel'],
      ],
    ],
    ['blank lines are dropped and cells trimmed', '\nTitle , Price\n\n  \n Chai ,  40 \n', [['Chai', '40']]],
    ['a byte-order mark is not part of the first header', '\uFEFFTitle\nChai', [['Chai']]],
  ])('%s', (_name, text, rows) => {
    const parsed = parseCSV(text);
    expect(parsed.rows).toEqual(rows);
    expect(parsed.headers[0]).toBe('Title');
  });

  it('gives nothing for an empty file', () => {
    expect(parseCSV(' \n\n')).toEqual({ headers: [], rows: [] });
  });
});

describe('autoMapColumns', () => {
  it('normalises headers to letters, digits and single blanks', () => {
    expect(normaliseHeader('  Body (HTML)__x ')).toBe('body html x');
  });

  it.each([
    [
      'Cost before Cost Price goes to the price',
      ['Title', 'Cost', 'Cost Price'],
      { title: 'Title', price: 'Cost', cost_price: 'Cost Price' },
    ],
    [
      'labels, keys and aliases all match',
      ['product name', 'short_desc', 'Variant Inventory Qty'],
      { title: 'product name', short_desc: 'short_desc', stock: 'Variant Inventory Qty' },
    ],
    ['the first matching header wins, a second stays free', ['Name', 'Title'], { title: 'Name' }],
    [
      'option and dimension spellings',
      ['Option1 Name', 'option 2 value', 'Package Length', 'Width (cm)'],
      {
        option1_name: 'Option1 Name',
        option2_value: 'option 2 value',
        length: 'Package Length',
        width: 'Width (cm)',
      },
    ],
    ['an unknown header maps to nothing', ['Colour of box'], {}],
  ])('%s', (_name, headers, expected) => {
    expect(autoMapColumns(headers)).toEqual(expected);
  });

  it('maps every column of a file headed by the field labels', () => {
    const labels = PRODUCT_FIELDS.map((f) => f.label);
    expect(PRODUCT_FIELDS).toHaveLength(42);
    expect(Object.keys(autoMapColumns(labels))).toEqual(PRODUCT_FIELDS.map((f) => f.key));
  });

  it('offers a header used by another field as " (used)" and not choosable', () => {
    const choices = columnChoices(['Name', 'Cost'], { title: 'Name', price: 'Cost' }, 'price');
    expect(choices).toEqual([
      { header: 'Name', label: 'Name (used)', disabled: true },
      { header: 'Cost', label: 'Cost', disabled: false },
    ]);
  });
});

describe('cell values', () => {
  it.each([
    ['12', 12],
    [' -3.5 ', -3.5],
    ['.5', 0.5],
    ['12abc', null],
    ['1,500', null],
    ['', null],
    ['Infinity', null],
    ['0x10', null],
  ])('number %j reads as %j', (text, value) => {
    expect(parseNumber(text)).toBe(value);
  });

  it.each([
    ['true', true, true],
    ['YES', true, true],
    ['1', true, true],
    ['False', true, false],
    ['no', true, false],
    ['0', true, false],
    ['y', false, false],
    ['on', false, false],
  ])('boolean %j: valid %j, true %j', (text, valid, value) => {
    expect(isBooleanText(text)).toBe(valid);
    expect(parseBoolean(text)).toBe(value);
  });
});

describe('the chosen file', () => {
  it.each([
    [{ name: 'Stock.CSV', type: '' }, true],
    [{ name: 'export', type: 'text/csv; charset=utf-8' }, true],
    [{ name: 'prices.xlsx', type: 'application/vnd.ms-excel' }, false],
  ])('%j is a CSV file: %j', (file, csv) => {
    expect(isCsvFile(file)).toBe(csv);
  });

  it.each([
    [512, '512 bytes'],
    [1536, '1.5 KB'],
    [3 * 1024 * 1024 + 200 * 1024, '3.2 MB'],
  ])('%d bytes read as %s', (bytes, text) => {
    expect(fileSizeText(bytes)).toBe(text);
  });
});
