import { describe, expect, it } from 'vitest';
import { pickValue, setBank, setQuantity, selectVariant } from './addDialog';
import { badgeCount, customerDisplayName } from './cart';
import { createTillHarness } from './harness';
import { SHIRT, SHOP } from './__fixtures__/products';

describe('cart by tap and by scan', () => {
  it('a tap confirmed with quantity 1 sets the line to 1; a scan adds one', () => {
    const till = createTillHarness(SHOP);
    till.tap('p-sugar', (d) => setQuantity(d, 3));
    expect(till.cart.lines).toMatchObject([{ key: 'p-sugar', quantity: 3, price: 185 }]);
    till.tap('p-sugar');
    expect(till.cart.lines[0]?.quantity).toBe(1);
    till.scan('  sug-1 ');
    till.scan('SUG-1');
    expect(till.cart.lines).toHaveLength(1);
    expect(till.cart.lines[0]?.quantity).toBe(3);
  });

  it('keeps one line per variant, in the order they were first added', () => {
    const till = createTillHarness(SHOP);
    till.tap('p-shirt', (d) => setBank(setBank(d, 'v-rm', 2), 'v-bs', 1));
    till.scan('7001');
    till.tap('p-shirt', (d) => setBank(d, 'v-rm', 5));
    expect(till.cart.lines.map((l) => [l.key, l.quantity, l.price, l.variant_name])).toEqual([
      ['p-shirt::v-rm', 5, 950, 'Red / M'],
      ['p-shirt::v-bs', 1, 900, 'Blue / S'],
      ['p-cap::v-cap', 1, 320, 'One size'],
    ]);
  });

  it('editing a line and choosing another variant replaces that line in place', () => {
    const till = createTillHarness(SHOP);
    till.tap('p-sugar');
    till.tap('p-shirt', (d) => setBank(d, 'v-rm', 2));
    till.scan('7001');
    till.edit('p-shirt::v-rm', (d) => setQuantity(pickValue(d, 0, 'Blue'), 3));
    expect(till.cart.lines.map((l) => `${l.key}×${l.quantity}`)).toEqual([
      'p-sugar×1',
      'p-shirt::v-bs×3',
      'p-cap::v-cap×1',
    ]);
    // Onto a variant already in the cart: one line remains, with the edited quantity.
    till.tap('p-shirt', (d) => setBank(d, 'v-rm', 1));
    till.edit('p-shirt::v-rm', (d) => selectVariant(d, 'v-bs'));
    expect(
      till.cart.lines.filter((l) => l.product_id === 'p-shirt').map((l) => `${l.key}×${l.quantity}`),
    ).toEqual(['p-shirt::v-bs×1']);
  });

  it('scanning a product with several variants adds nothing; an unknown or archived code misses', () => {
    const till = createTillHarness([
      ...SHOP,
      {
        ...SHIRT,
        _id: 'p-shirt2',
        barcode: '8001',
        variants: SHIRT.variants?.map((v) => ({ ...v, barcode: undefined })),
      },
    ]);
    expect(till.scan('8001')).toMatchObject({ kind: 'choose' });
    expect(till.scan('9999')).toEqual({ kind: 'miss', code: '9999' });
    expect(till.scan('   ')).toEqual({ kind: 'ignore' });
    expect(till.cart.lines).toEqual([]);
  });

  it('a variant barcode beats another product barcode, whatever the order', () => {
    for (const shop of [SHOP, [...SHOP].reverse()]) {
      const till = createTillHarness(shop);
      expect(till.scan('6001')).toMatchObject({
        kind: 'add',
        line: { key: 'p-shirt::v-bm' },
        subtitle: 'Blue / M  Ksh 950',
      });
    }
  });

  it('totals: a percentage typed as 150 counts as 100, and a free cart charges nothing', () => {
    const till = createTillHarness(SHOP);
    till.tap('p-sugar', (d) => setQuantity(d, 2));
    expect(till.typeDiscount('percent', '150')).toEqual({ mode: 'percent', value: 100 });
    expect(till.totals()).toMatchObject({ subtotal: 370, discount: 370, total: 0, itemCount: 2 });
    till.typeDiscount('amount', 'KES 1,00.5');
    expect(till.totals()).toMatchObject({
      discount: 100.5,
      total: 269.5,
      preview: { mpesa: 273.5, card: 280.5, show: true },
    });
    till.dispatch({ type: 'reset' });
    till.tap('p-free');
    till.typeDiscount('percent', '10');
    expect(till.totals()).toMatchObject({ subtotal: 0, discount: 0, total: 0, itemCount: 1 });
  });

  it('clear keeps the customer; reset drops everything', () => {
    const till = createTillHarness(SHOP);
    till.tap('p-sugar');
    till.attach({ name: 'Walk-in Wanjiku' });
    till.typeDiscount('amount', '10');
    till.dispatch({ type: 'note', note: 'gift' });
    till.dispatch({ type: 'clear' });
    expect(till.cart).toEqual({
      lines: [],
      customer: { name: 'Walk-in Wanjiku' },
      discount: { mode: 'amount', value: 0 },
      note: '',
    });
    till.dispatch({ type: 'reset' });
    expect(till.cart.customer).toBeNull();
  });

  it.each([
    [{ first_name: 'Amina', last_name: 'Wafula' }, 'Amina Wafula'],
    [{ first_name: ' Amina ' }, 'Amina'],
    [{ first_name: '', name: 'Juma Traders' }, 'Juma Traders'],
    [{ email: 'a@b.demo', phone: '0712' }, 'a@b.demo'],
    [{ phone: '0712' }, '0712'],
    [{}, 'Unnamed'],
  ])('display name of %o is %s', (c, name) => {
    expect(customerDisplayName(c)).toBe(name);
  });

  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
  ])('item badge of %i reads %s', (n, text) => expect(badgeCount(n)).toBe(text));
});
