import { beforeEach, describe, expect, it, vi } from 'vitest';

const sync = vi.hoisted(() => ({
  generation: 0,
  publishProductWrite: vi.fn(async (_write: unknown) => {}),
}));
vi.mock('../sync', () => ({
  ensureForcedOfflineHydrated: async () => {},
  isForcedOffline: () => false,
  getCacheGeneration: () => sync.generation,
  publishProductWrite: sync.publishProductWrite,
}));

import { exportQuery } from './customers';
import { priceListCopy } from './priceLists';
import { productAPI } from './products';
import { mediaFromUpload } from './storage';

describe('priceListCopy', () => {
  it('copies an inactive list with references reduced to plain ids', () => {
    const copy = priceListCopy({
      _id: 'x',
      name: 'Wholesale',
      is_active: true,
      valid_from: '2025-01-01',
      valid_to: null,
      specific_buyers: [{ $oid: 'b1' }, 'b2', 7],
      rules: [
        {
          product_id: { $oid: 'p1' },
          adjustment_type: 'percent',
          adjustment_value: 10,
          min_quantity: 5,
          x: 1,
        },
      ],
    });
    expect(copy).toEqual({
      name: 'Wholesale (Copy)',
      is_active: false,
      valid_from: '2025-01-01',
      valid_to: null,
      customer_tags: [],
      specific_buyers: ['b1', 'b2'],
      rules: [{ product_id: 'p1', adjustment_type: 'percent', adjustment_value: 10, min_quantity: 5 }],
    });
  });
});

describe('exportQuery', () => {
  it.each([
    [
      { segment_id: 's1', search: '', tags: ['vip', 'new'], from: null, to: undefined },
      { segment_id: 's1', tags: 'vip,new' },
    ],
    [
      { limit: 0, active: false },
      { limit: 0, active: false },
    ],
  ])('%o', (filters, query) => {
    expect(exportQuery(filters)).toEqual(query);
  });
});

describe('mediaFromUpload', () => {
  it('builds the record from the reply and the file', () => {
    const file = new File(['abc'], 'logo.png', { type: 'image/png' });
    const now = new Date('2025-06-01T10:00:00Z');
    expect(mediaFromUpload({ uuid: 'u1', url: 'https://cdn/x.png' }, file, 'Shop logo', now)).toEqual({
      _id: 'u1',
      seller_id: '',
      blob_url: 'https://cdn/x.png',
      container: 'theme-assets',
      filename: 'logo.png',
      content_type: 'image/png',
      size: 3,
      alt: 'Shop logo',
      uploaded_at: '2025-06-01T10:00:00.000Z',
    });
  });
});

describe('productAPI writes', () => {
  beforeEach(() => {
    localStorage.setItem('auth_token', 'tok-1');
    sync.generation = 3;
    sync.publishProductWrite.mockClear();
    vi.stubGlobal(
      'fetch',
      vi.fn(
        async () =>
          new Response(JSON.stringify({ _id: 'p1', title: 'Sugar', updated_at: 'x' }), { status: 200 }),
      ),
    );
  });

  it('publishes an update with the changes sent and a session test tied to the request', async () => {
    const res = await productAPI.update('p1', { price: 200 });
    expect(res.status).toBe(200);
    const write = sync.publishProductWrite.mock.calls[0]?.[0] as {
      operation: string;
      id: string;
      patch: unknown;
      data: unknown;
      isCurrentSession: () => boolean;
    };
    expect(write).toMatchObject({
      operation: 'update',
      id: 'p1',
      patch: { price: 200 },
      data: { _id: 'p1' },
    });
    expect(write.isCurrentSession()).toBe(true);

    localStorage.setItem('auth_token', 'tok-2'); // another account signed in meanwhile
    expect(write.isCurrentSession()).toBe(false);
    localStorage.setItem('auth_token', 'tok-1');
    sync.generation = 4; // the tables were cleared meanwhile
    expect(write.isCurrentSession()).toBe(false);
  });

  it('fails when publication fails', async () => {
    sync.publishProductWrite.mockRejectedValueOnce(new Error('Saved product response is missing its ID'));
    await expect(productAPI.create({ title: 'Sugar' })).rejects.toThrow('missing its ID');
  });
});
