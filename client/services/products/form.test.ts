import { describe, expect, it } from 'vitest';
import type { Product } from '../records';
import { buildCategoryTree } from './categories';
import {
  buildAddPayload,
  buildEditPayload,
  channelSummary,
  discardChanges,
  discountPercent,
  emptyForm,
  formFromProduct,
  isDirty,
  parseAmount,
  snapshotAfterQueue,
  splitOfflineChanges,
  toGrams,
  validateForm,
  type ProductForm,
} from './form';

function keys() {
  let n = 0;
  return () => `k${++n}`;
}

const tree = buildCategoryTree([
  { _id: 'fashion', name: 'Fashion' },
  { _id: 'men', name: 'Men', parent_id: 'fashion' },
]);
const media = (url: string) => ({ url });
const noImages = { tree, images: [] };

const stored: Product = {
  _id: 'b'.repeat(24),
  title: 'Kikoi',
  price: 1200,
  compare_at: 0,
  stock: 4,
  status: 'archived',
  sku: 'KK-1',
  tags: ['cotton', 'beach'],
  sub_category_id: 'men',
  category_id: 'fashion',
  images: [media('http://127.0.0.1/a.jpg'), media('http://127.0.0.1/b.jpg')],
  variants: [
    { _id: 'c'.repeat(24), name: 'S / Red', options: { Size: 'S', Color: 'Red' }, price: 1200, stock: 2 },
    { _id: '0'.repeat(24), name: 'M / Red', options: { Size: 'M', Color: 'Red' }, price: 1300, stock: 1 },
  ],
};

describe('formFromProduct', () => {
  const form = formFromProduct(stored, keys());
  it('shows the record as the editor offers it', () => {
    expect(form).toMatchObject({
      title: 'Kikoi',
      price: '1200',
      compareAt: '',
      stock: '4',
      status: 'draft',
      category: 'men',
      tags: 'cotton, beach',
      channels: ['online_store', 'pos', 'tendora_marketplace', 'wholesale'],
      variantsOn: true,
      options: [
        { name: 'Size', values: ['S', 'M'] },
        { name: 'Color', values: ['Red'] },
      ],
    });
    expect(form.variants.map((v) => [v.key.length, v.stored])).toEqual([
      [24, true],
      [2, false],
    ]);
  });

  it("keeps stored channels, the add screen's too, and an empty choice", () => {
    expect(formFromProduct({ _id: 'x', sales_channels: ['pos'] }, keys()).channels).toEqual(['pos']);
    expect(formFromProduct({ _id: 'x', publishing_channels: ['wholesale'] }, keys()).channels).toEqual([
      'wholesale',
    ]);
    expect(formFromProduct({ _id: 'x', sales_channels: [] }, keys()).channels).toEqual([]);
  });

  it('an archived product saves as draft', () => {
    expect(buildEditPayload(form, noImages).status).toBe('draft');
  });
});

describe('amount rules', () => {
  it.each([
    ['1,250.50', 1250.5],
    ['abc', 0],
    ['', 0],
  ])('parseAmount(%j) = %d', (text, n) => expect(parseAmount(text)).toBe(n));

  it.each([
    ['100', '75', 25],
    ['100', '100', null],
    ['80', '100', null],
    ['', '100', null],
  ])('compare-at %s over price %s gives %s %% off', (compare, price, pct) => {
    expect(discountPercent(compare, price)).toBe(pct);
  });

  it.each([
    ['1.5', 'kg', 1500],
    ['2', 'lb', 907.18],
    ['10', 'oz', 283.5],
    ['250', 'g', 250],
  ] as const)('%s %s is %d g', (value, unit, grams) => expect(toGrams(value, unit)).toBe(grams));

  it.each([
    [4, 'Available on all channels'],
    [0, 'Not available on any channel'],
    [2, 'Available on 2 of 4 channels'],
  ])('%d channels: %s', (n, text) => expect(channelSummary(n)).toBe(text));
});

describe('payloads', () => {
  const base: ProductForm = { ...emptyForm(), title: '  Chai  ', price: '150' };

  it('requires a title', () => {
    expect(validateForm({ ...base, title: '   ' })).toBe('Title is required');
    expect(validateForm(base)).toBeNull();
  });

  it('a simple product sends its stock, codes and shillings', () => {
    const body = buildEditPayload(
      { ...base, stock: '12', sku: ' CH-1 ', barcode: '', weight: '0.5', weightUnit: 'kg' },
      noImages,
    );
    expect(body).toMatchObject({
      title: 'Chai',
      price: 150,
      stock: 12,
      sku: 'CH-1',
      currency: 'KES',
      weight: 500,
      kra_hs_code: '',
    });
    expect(body).not.toHaveProperty('barcode');
    expect(body).not.toHaveProperty('compare_at');
    expect(body.sales_channels).toHaveLength(4);
  });

  it('location entries give the stock as the sum of their Available', () => {
    const locations = [
      { location_id: 'l1', name: 'Shop', unavailable: '1', committed: '2', available: '5', rest: {} },
      { location_id: 'l2', name: 'Store', unavailable: '0', committed: '0', available: 'x', rest: {} },
      { location_id: 'l3', name: 'Van', unavailable: '0', committed: '0', available: '3', rest: {} },
    ];
    const body = buildEditPayload({ ...base, stock: '99', locations }, noImages);
    expect(body.stock).toBe(8);
    expect(body.inventory_locations).toHaveLength(3);
  });

  it('variants carry their own fields, the product price when theirs is empty, and their stock sum', () => {
    const form = formFromProduct(stored, keys());
    const variants = form.variants.map((v, i) =>
      i === 1 ? { ...v, price: '', stock: '5', sku: ' M-R ' } : v,
    );
    const body = buildEditPayload({ ...form, variants }, noImages);
    expect(body.stock).toBe(7);
    expect(body).not.toHaveProperty('sku');
    expect(body.variants).toEqual([
      expect.objectContaining({
        _id: 'c'.repeat(24),
        name: 'S / Red',
        price: 1200,
        stock: 2,
        is_active: true,
      }),
      expect.objectContaining({
        name: 'M / Red',
        price: 1200,
        stock: 5,
        sku: 'M-R',
        weight: 0,
        is_active: true,
      }),
    ]);
    expect((body.variants as Record<string, unknown>[])[1]).not.toHaveProperty('_id');
  });

  it('the first image is the thumbnail', () => {
    const body = buildEditPayload(base, { tree, images: [media('u1'), media('u2')] });
    expect(body.thumbnail).toEqual(media('u1'));
    expect(body.images).toEqual([media('u1'), media('u2')]);
  });

  it('fields the record had and the form cleared are sent empty', () => {
    const snapshot = formFromProduct(stored, keys());
    const form = { ...snapshot, tags: '', sku: '', variantsOn: false, options: [], variants: [], images: [] };
    const body = buildEditPayload(form, noImages, snapshot);
    expect(body).toMatchObject({ tags: [], variants: [], images: [], thumbnail: null });
    expect(buildEditPayload(snapshot, noImages, snapshot)).not.toHaveProperty('tags', []);
    const simple = formFromProduct({ _id: 'x', title: 'Chai', sku: 'CH', compare_at: 90 }, keys());
    expect(buildEditPayload({ ...simple, sku: '', compareAt: '' }, noImages, simple)).toMatchObject({
      sku: '',
      compare_at: 0,
    });
  });

  it('the add screen sends its own channel field and skips the editor-only fields', () => {
    const body = buildAddPayload({ ...base, category: 'fashion', collectionIds: ['c1'] }, noImages);
    expect(body).toMatchObject({ is_physical_product: true, category_id: 'fashion' });
    expect(body.publishing_channels).toHaveLength(4);
    for (const field of [
      'sales_channels',
      'sub_category_id',
      'kra_hs_code',
      'collection_ids',
      'inventory_locations',
    ])
      expect(body).not.toHaveProperty(field);
  });
});

describe('dirty state and discard', () => {
  it('follows fields and image order, and discard keeps images added since', () => {
    const snapshot = formFromProduct(stored, keys());
    expect(isDirty(snapshot, { ...snapshot })).toBe(false);
    const [a, b] = snapshot.images;
    if (!a || !b) throw new Error('images');
    const added = { key: 'new', previewUrl: 'blob:x' };
    const form = { ...snapshot, title: 'Kikoi XL', images: [b, added] };
    expect(isDirty({ ...snapshot, images: [b, a] }, snapshot)).toBe(true);
    const restored = discardChanges(form, snapshot);
    expect(restored.title).toBe('Kikoi');
    expect(restored.images.map((i) => i.key)).toEqual([a.key, b.key, 'new']);
  });
});

describe('offline save', () => {
  const simple = formFromProduct(
    { _id: 'd'.repeat(24), title: 'Sabuni', price: 80, stock: 10, sku: 'SB' },
    keys(),
  );

  it('queues the fields an offline edit may carry and leaves the rest unsaved', () => {
    const form = {
      ...simple,
      price: '85',
      stock: '9',
      vendor: 'Menengai',
      category: 'fashion',
      tags: 'soap',
    };
    const payload = buildEditPayload(form, noImages, simple);
    const split = splitOfflineChanges(form, simple, payload);
    expect(split.queued).toEqual(['price', 'stock', 'tags']);
    expect(split.pending).toEqual(['category', 'vendor']);
    expect(split.changes).toEqual({ price: 85, stock: 9, tags: ['soap'] });

    const next = snapshotAfterQueue(simple, form, split.queued);
    expect(next.price).toBe('85');
    expect(next.vendor).toBe('');
    expect(isDirty(form, next)).toBe(true);
  });

  it('stock made of variants or locations is not queued on its own', () => {
    const withVariants = formFromProduct(stored, keys());
    const form = {
      ...withVariants,
      variants: withVariants.variants.map((v) => ({ ...v, stock: '9' })),
    };
    const split = splitOfflineChanges(form, withVariants, buildEditPayload(form, noImages, withVariants));
    expect(split.queued).toEqual([]);
    expect(split.pending).toEqual(['variants']);
    expect(split.changes).toEqual({});
  });
});
