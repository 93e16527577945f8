import { describe, expect, it } from 'vitest';
import {
  EMPTY_FORM,
  customItemLine,
  formHasWork,
  formLine,
  formReducer,
  formTotals,
  type FormLine,
  type OrderForm,
} from './form';

const line = (price: number, quantity: number, disc = '', discType: FormLine['discType'] = 'amount') => ({
  ...formLine({ product_id: `p${price}`, title: 'Item', price, quantity }),
  discText: disc,
  discType,
});

const form = (patch: Partial<OrderForm>): OrderForm => ({ ...EMPTY_FORM, ...patch });

describe('formTotals', () => {
  it.each([
    {
      name: '20 % on 1,000 with a 100 line discount',
      f: form({ lines: [line(500, 2, '100')], discountMode: 'percent', discountText: '20' }),
      want: { subtotal: 1000, itemDiscounts: 100, orderDiscount: 180, totalDiscount: 280, total: 720 },
    },
    {
      name: 'the same with shipping on top',
      f: form({
        lines: [line(500, 2, '100')],
        discountMode: 'percent',
        discountText: '20',
        shipping: 'custom',
        shippingText: '250',
      }),
      want: { totalDiscount: 280, shipping: 250, total: 970 },
    },
    {
      name: 'a line discount above the line is capped at the line',
      f: form({ lines: [line(100, 1, '150'), line(50, 2)] }),
      want: { subtotal: 200, itemDiscounts: 100, discountedLines: 1, total: 100 },
    },
    {
      name: 'a percentage line discount',
      f: form({ lines: [line(200, 3, '10', 'percent')] }),
      want: { itemDiscounts: 60, total: 540 },
    },
    {
      name: 'the total discount never exceeds the subtotal',
      f: form({ lines: [line(100, 1, '50')], discountText: '500' }),
      want: { totalDiscount: 100, total: 0 },
    },
    {
      name: 'unreadable texts count as 0; free shipping ignores the typed amount',
      f: form({ lines: [line(19.99, 3)], discountText: '.', shipping: 'free', shippingText: '40' }),
      want: { subtotal: 59.97, units: 3, totalDiscount: 0, shipping: 0, total: 59.97 },
    },
  ])('$name', ({ f, want }) => {
    expect(formTotals(f)).toMatchObject(want);
  });
});

describe('formReducer', () => {
  const shirt = {
    product_id: 'p1',
    variant_id: 'v1',
    title: 'Shirt',
    variant_name: 'M',
    price: 800,
    quantity: 2,
  };

  it('merges a confirmed line into the same product and variant, and appends others', () => {
    let f = formReducer(EMPTY_FORM, { type: 'merge', lines: [shirt] });
    f = formReducer(f, {
      type: 'merge',
      lines: [
        { ...shirt, quantity: 3 },
        { ...shirt, variant_id: 'v2' },
      ],
    });
    expect(f.lines.map((l) => [l.variant_id, l.quantity])).toEqual([
      ['v1', 5],
      ['v2', 2],
    ]);
    f = formReducer(f, { type: 'addOne', line: shirt });
    expect(f.lines[0]?.quantity).toBe(6);
  });

  it('removes a line whose quantity is set below 1, and clears a line discount when its editor closes', () => {
    let f = formReducer(EMPTY_FORM, { type: 'merge', lines: [shirt] });
    const key = f.lines[0]?.key ?? '';
    f = formReducer(f, { type: 'lineDiscount', key, patch: { discOpen: true, discText: '-5a0' } });
    expect(f.lines[0]?.discText).toBe('50');
    f = formReducer(f, { type: 'lineDiscount', key, patch: { discOpen: false } });
    expect(f.lines[0]?.discText).toBe('');
    expect(formReducer(f, { type: 'quantity', key, quantity: 0 }).lines).toEqual([]);
  });

  it('takes only digits and one point in the discount and shipping, and upper-cases the PIN as typed', () => {
    const f = formReducer(EMPTY_FORM, {
      type: 'set',
      patch: { discountText: '-1.5.0', shippingText: '1,2x0', kraPin: 'p051234567xyz' },
    });
    expect([f.discountText, f.shippingText, f.kraPin]).toEqual(['1.50', '120', 'P051234567X']);
  });

  it('keeps tags distinct and trimmed', () => {
    let f = formReducer(EMPTY_FORM, { type: 'tag', text: ' vip ' });
    f = formReducer(f, { type: 'tag', text: 'vip' });
    f = formReducer(f, { type: 'tag', text: '  ' });
    expect(f.tags).toEqual(['vip']);
  });

  it('after an offline save keeps address, tags, discount and shipping', () => {
    const before = form({
      lines: [line(10, 1)],
      customer: { name: 'A', email: 'a@x.ke', phone: '1' },
      customerSet: true,
      kraPin: 'X',
      notes: 'n',
      tags: ['t'],
      discountText: '5',
      shipping: 'custom',
      shippingText: '9',
      address: { line: 'Moi Ave', city: 'Nairobi', country: 'Kenya' },
    });
    const after = formReducer(before, { type: 'clearSale' });
    expect(after).toMatchObject({ lines: [], customerSet: false, kraPin: '', notes: '', tags: ['t'] });
    expect([after.discountText, after.shippingText, after.address.city]).toEqual(['5', '9', 'Nairobi']);
    expect(formHasWork(after)).toBe(true);
    expect(formHasWork(EMPTY_FORM)).toBe(false);
  });
});

describe('customItemLine', () => {
  it.each([
    [{ name: 'Engraving', price: '250', quantity: '2' }, true],
    [{ name: 'Gift wrap', price: '0', quantity: '1' }, true],
    [{ name: '  ', price: '10', quantity: '1' }, false],
    [{ name: 'X', price: '', quantity: '1' }, false],
    [{ name: 'X', price: '-1', quantity: '1' }, false],
    [{ name: 'X', price: '10', quantity: '1.5' }, false],
    [{ name: 'X', price: '10', quantity: '0' }, false],
  ])('%o is accepted: %s', (item, ok) => {
    const made = customItemLine(item, 1700000000000);
    expect(made !== null).toBe(ok);
    if (made) expect(made.product_id).toBe('custom_1700000000000');
  });
});
