import { describe, expect, it } from 'vitest';
import type { IvraOrderAction } from './contract';
import { resolveIvraOrderDraft } from './orderDraft';

const HEX = (c: string) => c.repeat(24);
const customer = {
  buyer: {
    _id: HEX('c'),
    first_name: 'Wanjiku',
    last_name: 'Kamau',
    kra_pin: 'p051111111q',
    addresses: [{ address_line_1: 'Moi Ave', city: 'Nairobi', country: 'KE' }],
  },
};
const products: Record<string, unknown> = {
  [HEX('1')]: { product: { _id: HEX('1'), title: 'Sugar 1kg', price: 185, stock: 1 } },
  [HEX('2')]: {
    _id: HEX('2'),
    title: 'Canvas Sneakers',
    price: 2500,
    variants: [
      { _id: HEX('a'), name: '40', price: 2600, stock: 9 },
      { _id: HEX('b'), name: '41', is_active: false },
    ],
  },
  [HEX('3')]: {
    _id: HEX('3'),
    title: 'Ankara Dress',
    variants: [
      { _id: HEX('d'), name: 'S' },
      { _id: HEX('e'), name: 'M' },
    ],
  },
  [HEX('4')]: { _id: HEX('4'), title: ' ', price: -1 },
};
const lookups = {
  customer: async (id: string) => (id === HEX('c') ? customer : Promise.reject(new Error('404'))),
  product: async (id: string) => products[id] ?? Promise.reject(new Error('404')),
};
const draft = (items: IvraOrderAction['items'], customer_id = HEX('c')): IvraOrderAction => ({
  type: 'order_draft',
  customer_id,
  items,
});

describe('resolveIvraOrderDraft', () => {
  it('takes the customer and current prices from the store, never the draft', async () => {
    const out = await resolveIvraOrderDraft(
      draft([
        { product_id: HEX('1'), quantity: 3 },
        { product_id: HEX('2'), quantity: 1 },
      ]),
      lookups,
    );
    expect(out.draft.customer).toEqual({
      name: 'Wanjiku Kamau',
      email: '',
      phone: '',
      kraPin: 'P051111111Q',
      line1: 'Moi Ave',
      city: 'Nairobi',
      country: 'KE',
    });
    expect(out.draft.lines).toEqual([
      { product_id: HEX('1'), title: 'Sugar 1kg', price: 185, quantity: 3 },
      {
        product_id: HEX('2'),
        variant_id: HEX('a'),
        variant: '40',
        title: 'Canvas Sneakers',
        price: 2600,
        quantity: 1,
      },
    ]);
    expect(out.issues).toEqual(['Only 1 of Sugar 1kg in stock; 3 requested.']);
  });

  it.each([
    [
      [{ product_id: HEX('9'), quantity: 2 }],
      'A product Ivra chose (2 units) is no longer available. Add it manually if needed.',
    ],
    [
      [{ product_id: HEX('2'), variant_id: HEX('b'), quantity: 1 }],
      "The option Ivra chose for Canvas Sneakers isn't available. Add Canvas Sneakers with the right option.",
    ],
    [[{ product_id: HEX('3'), quantity: 4 }], 'Choose which option of Ankara Dress to add (4 requested).'],
    [[{ product_id: HEX('4'), quantity: 1 }], 'Untitled product has no valid price. Add it manually.'],
  ])('leaves a line out with its note: %j', async (items, issue) => {
    const out = await resolveIvraOrderDraft(draft(items), lookups);
    expect(out.draft.lines).toEqual([]);
    expect(out.issues).toEqual([issue]);
  });

  it('asks for the customer when it cannot be read', async () => {
    const out = await resolveIvraOrderDraft(
      draft([{ product_id: HEX('1'), quantity: 1 }], HEX('f')),
      lookups,
    );
    expect(out.draft.customer).toBeNull();
    expect(out.issues[0]).toBe(
      "Ivra's customer couldn't be loaded. Choose the customer before creating the order.",
    );
  });
});
