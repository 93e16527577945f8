import { describe, expect, it } from 'vitest';
import {
  addOption,
  addOptionValue,
  generateVariants,
  optionsFromVariants,
  OPTION_ERRORS,
  removeOptionValue,
  type ProductOption,
  type VariantRow,
} from './variants';

function keys() {
  let n = 0;
  return () => `tmp-${++n}`;
}

describe('generateVariants', () => {
  const cases: { name: string; options: ProductOption[]; names: string[] }[] = [
    { name: 'no options', options: [], names: [] },
    {
      name: 'two options, options in order and values in order',
      options: [
        { name: 'Size', values: ['S', 'M'] },
        { name: 'Color', values: ['Red'] },
      ],
      names: ['S / Red', 'M / Red'],
    },
    {
      name: 'an option without values clears every variant',
      options: [
        { name: 'Size', values: ['S', 'M'] },
        { name: 'Color', values: [] },
      ],
      names: [],
    },
    {
      name: 'three options multiply',
      options: [
        { name: 'Size', values: ['S', 'M'] },
        { name: 'Color', values: ['Red', 'Blue'] },
        { name: 'Fit', values: ['Slim'] },
      ],
      names: ['S / Red / Slim', 'S / Blue / Slim', 'M / Red / Slim', 'M / Blue / Slim'],
    },
  ];
  it.each(cases)('$name', ({ options, names }) => {
    expect(generateVariants(options, [], '250', keys()).map((v) => v.name)).toEqual(names);
  });

  it('keeps an existing variant of the same name and starts new ones at the product price', () => {
    const sizes: ProductOption[] = [{ name: 'Size', values: ['S'] }];
    const [small] = generateVariants(sizes, [], '250', keys());
    if (!small) throw new Error('no variant');
    const edited: VariantRow = {
      ...small,
      key: 'a'.repeat(24),
      stored: true,
      price: '300',
      sku: 'TS-S',
      stock: '7',
    };
    const next = generateVariants([{ name: 'Size', values: ['S', 'M'] }], [edited], '250', keys());
    expect(next[0]).toMatchObject({
      key: 'a'.repeat(24),
      stored: true,
      price: '300',
      sku: 'TS-S',
      stock: '7',
    });
    expect(next[1]).toMatchObject({
      name: 'M',
      stored: false,
      price: '250',
      stock: '0',
      sku: '',
      barcode: '',
    });
    expect(next[1]?.options).toEqual({ Size: 'M' });
  });

  it('removing the only value of an option clears the variants', () => {
    const options: ProductOption[] = [
      { name: 'Size', values: ['S', 'M'] },
      { name: 'Color', values: ['Red'] },
    ];
    const first = generateVariants(options, [], '10', keys());
    expect(generateVariants(removeOptionValue(options, 1, 'Red'), first, '10', keys())).toEqual([]);
  });
});

describe('option and value rules', () => {
  const base: ProductOption[] = [{ name: 'Size', values: ['S'] }];
  it.each([
    { name: '  ', error: OPTION_ERRORS.emptyName },
    { name: 'size', error: OPTION_ERRORS.duplicateName },
    { name: ' SIZE ', error: OPTION_ERRORS.duplicateName },
  ])('option name "$name" is refused', ({ name, error }) => {
    expect(addOption(base, name)).toEqual({ ok: false, error });
  });

  it('allows at most three options', () => {
    let options: ProductOption[] = [];
    for (const name of ['Size', 'Color', 'Fit']) {
      const r = addOption(options, name);
      if (!r.ok) throw new Error(r.error);
      options = r.options;
    }
    expect(addOption(options, 'Material')).toEqual({ ok: false, error: OPTION_ERRORS.tooMany });
  });

  it.each([
    { value: '', error: OPTION_ERRORS.emptyValue },
    { value: 'S', error: OPTION_ERRORS.duplicateValue },
  ])('value "$value" is refused', ({ value, error }) => {
    expect(addOptionValue(base, 0, value)).toEqual({ ok: false, error });
  });

  it('a value is case-sensitive within its option', () => {
    expect(addOptionValue(base, 0, 's')).toEqual({
      ok: true,
      options: [{ name: 'Size', values: ['S', 's'] }],
    });
  });
});

describe('optionsFromVariants', () => {
  it('rebuilds each option with its distinct values in first-seen order', () => {
    expect(
      optionsFromVariants([
        { options: { Size: 'M', Color: 'Red' } },
        { options: { Size: 'S', Color: 'Red' } },
        { options: { Size: 'M', Color: 'Blue' } },
      ]),
    ).toEqual([
      { name: 'Size', values: ['M', 'S'] },
      { name: 'Color', values: ['Red', 'Blue'] },
    ]);
  });
});
