import { describe, expect, it } from 'vitest';
import { variantMatrix } from '../money';
import {
  bestVariant,
  confirmButton,
  confirmLines,
  matchedVariant,
  openAddDialog,
  overStock,
  overStockQuestion,
  pickValue,
  setBank,
  setQuantity,
  typedQuantity,
  tapTile,
  unitPriceLine,
  valueOutOfStock,
} from './addDialog';
import type { ProductVariant } from '../records';
import { CAP, MILK, SHIRT, SUGAR } from './__fixtures__/products';

const v = (id: string, colour: string, size: string, stock?: number): ProductVariant => ({
  _id: id,
  name: `${colour} / ${size}`,
  options: { colour, size },
  ...(stock === undefined ? {} : { stock }),
});

describe('best variant', () => {
  const variants = [
    v('a', 'Red', 'S', 0),
    v('b', 'Red', 'M'),
    v('c', 'Blue', 'S'),
    v('d', 'Blue', 'M'),
    v('e', 'Red', 'L'),
  ];
  const matrix = variantMatrix(variants);
  if (!matrix) throw new Error('no grid');
  it.each([
    // selection, axis, value, chosen: in stock first, then more agreeing axes, then list order
    [['Blue', 'S'], 0, 'Red', 'b'],
    [['Blue', 'L'], 0, 'Red', 'e'],
    [['Red', 'M'], 0, 'Blue', 'd'],
    [['Red', 'S'], 1, 'S', 'c'],
    [['Blue', 'X'], 0, 'Red', 'b'],
  ])('from %o, %i = %s picks %s', (selection, axis, value, id) => {
    expect(bestVariant(variants, matrix, selection, axis, value)?._id).toBe(id);
  });

  it('falls back to an out-of-stock variant when it is the only one', () => {
    const two = [v('x', 'Red', 'S', 0), v('y', 'Blue', 'S')];
    const grid = variantMatrix(two);
    if (!grid) throw new Error('no grid');
    expect(bestVariant(two, grid, [], 0, 'Red')?._id).toBe('x');
  });
});

describe('add dialog', () => {
  it('a product with variants opens in multi-select, seeded from the first in-stock variant', () => {
    const d = openAddDialog(SHIRT);
    expect(d).toMatchObject({ mode: 'multi', selection: ['Red', 'M'], bank: [] });
    expect(d.variants.map((x) => x._id)).not.toContain('v-gl');
    expect(valueOutOfStock(d, 0, 'Red')).toBe(false);
    expect(confirmButton(d)).toEqual({ label: 'Add  ·  Ksh 950', disabled: false });
    // Stock outweighs agreement: picking Blue, then M, lands on in-stock variants.
    expect(pickValue(pickValue(d, 0, 'Blue'), 1, 'M').selection).toEqual(['Red', 'M']);
    const blueM = { ...d, selection: ['Blue', 'M'] };
    expect(matchedVariant(blueM)?._id).toBe('v-bm');
    expect(confirmButton(blueM)).toEqual({ label: 'Out of stock', disabled: true });
    expect(confirmLines(d).lines).toMatchObject([{ key: 'p-shirt::v-rm', quantity: 1 }]);
  });

  it('the bank writes one line per entry and labels the sum', () => {
    const d = setBank(setBank(openAddDialog(SHIRT), 'v-rm', 2), 'v-bs', 1);
    expect(confirmButton(d).label).toBe('Add 3  ·  Ksh 2,800');
    expect(unitPriceLine(d)).toBe('2 options  ·  Ksh 2,800');
    expect(confirmLines(d).lines.map((l) => [l.key, l.quantity])).toEqual([
      ['p-shirt::v-rm', 2],
      ['p-shirt::v-bs', 1],
    ]);
    expect(setBank(d, 'v-rm', 0).bank).toEqual([{ variantId: 'v-bs', quantity: 1 }]);
  });

  it('without an option grid the bank starts with the first variant; tiles toggle it', () => {
    const d = openAddDialog(CAP);
    expect(d.bank).toEqual([{ variantId: 'v-cap', quantity: 1 }]);
    expect(tapTile(d, 'v-cap').bank).toEqual([]);
    expect(confirmButton(tapTile(d, 'v-cap'))).toEqual({ label: 'Select an option', disabled: true });
  });

  it('single mode: a plain product, and editing a line ("Update")', () => {
    const plain = openAddDialog(SUGAR);
    expect(plain).toMatchObject({ mode: 'single', quantity: 1, variantId: null });
    expect(confirmButton({ ...plain, quantity: 2 }).label).toBe('Add  ·  Ksh 370');
    const editing = openAddDialog(SHIRT, {
      key: 'p-shirt::v-bs',
      product_id: 'p-shirt',
      title: 'Shirt',
      variant_id: 'v-bs',
      price: 900,
      quantity: 4,
    });
    expect(editing).toMatchObject({ mode: 'single', selection: ['Blue', 'S'], quantity: 4 });
    expect(confirmButton(editing).label).toBe('Update  ·  Ksh 3,600');
    expect(unitPriceLine(editing)).toBe('Ksh 900  ·  Blue / S');
    expect(confirmLines(pickValue(editing, 1, 'M'))).toMatchObject({
      lines: [{ key: 'p-shirt::v-rm', quantity: 4 }],
      replaces: 'p-shirt::v-bs',
    });
  });
});

describe('quantity a person typed', () => {
  it.each<[string, number]>([
    ['', 1],
    ['0', 1],
    ['12', 12],
    ['9999', 9999],
    // A scanner's thirteen digits never become a quantity: only the first four count.
    ['4006381333931', 4006],
  ])('%j reads as %d', (text, n) => expect(typedQuantity(text)).toBe(n));

  it('asks before adding more than the counted stock', () => {
    expect(overStock(setQuantity(openAddDialog(MILK), 3))).toEqual([]);
    const over = overStock(setQuantity(openAddDialog(MILK), 4));
    expect(over).toEqual([{ name: 'Fresh Milk', quantity: 4, stock: 3 }]);
    expect(overStockQuestion(over)).toBe('Fresh Milk: only 3 in stock. Add 4 anyway?');
    // Stock that is not counted is never in the way.
    expect(overStock(setQuantity(openAddDialog({ ...MILK, stock: undefined }), 9999))).toEqual([]);
  });
});
