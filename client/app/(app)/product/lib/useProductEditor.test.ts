import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type PreparedRequest } from '../../../../services/api/http';
import { formFromProduct, type ProductForm } from '../../../../services/products';

const request: PreparedRequest = { method: 'PUT', url: '/x', headers: {} };
const offline = () => new ApiError('Network Error', 'ERR_NETWORK', request);
const refused = (error: string) =>
  new ApiError('Bad', 'ERR_BAD_RESPONSE', request, { status: 400, data: { error }, headers: new Headers() });

const api = vi.hoisted(() => ({
  update: vi.fn(),
  create: vi.fn(),
  upload: vi.fn(),
  queue: vi.fn(),
}));

vi.mock('../../../../services/api', async () => {
  const http = await import('../../../../services/api/http');
  const empty = () => Promise.resolve({ data: [] });
  return {
    errorMessage: http.errorMessage,
    failureText: http.failureText,
    categoryAPI: { list: empty },
    collectionAPI: { list: empty, get: empty, update: empty },
    sellerAPI: { getLocations: empty },
    productAPI: { update: api.update, create: api.create },
    storageAPI: { upload: api.upload },
  };
});
vi.mock('../../../../services/sync', async () => {
  const offlineWrites = await import('../../../../services/sync/offline');
  return { isNetworkError: offlineWrites.isNetworkError, saveProductEditOffline: api.queue };
});
vi.mock('../../../../services/host/notify', () => ({ notify: () => Promise.resolve() }));

const { useProductEditor } = await import('./useProductEditor');

const ID = 'e'.repeat(24);
let n = 0;
const stored = formFromProduct(
  { _id: ID, title: 'Chai', price: 150, stock: 10, images: [{ url: 'http://127.0.0.1/old.jpg' }] },
  () => `k${++n}`,
);

function editorWith(change: (form: ProductForm) => Partial<ProductForm>) {
  const hook = renderHook(() => useProductEditor('edit', ID));
  act(() => hook.result.current.reset(stored));
  act(() => hook.result.current.update(change(hook.result.current.form)));
  return hook;
}

const picked = {
  key: 'new-photo',
  file: new File(['x'], 'p.png', { type: 'image/png' }),
  previewUrl: 'blob:p',
};

beforeEach(() => {
  api.update.mockReset().mockResolvedValue({ data: { _id: ID } });
  api.upload.mockReset().mockResolvedValue({ data: { url: 'http://127.0.0.1/new.jpg' } });
  api.queue.mockReset().mockResolvedValue([]);
});

describe('saving an edit', () => {
  it('refuses an empty title without sending anything', async () => {
    const { result } = editorWith(() => ({ title: '  ' }));
    await act(() => result.current.save());
    expect(result.current.error).toBe('Title is required');
    expect(api.update).not.toHaveBeenCalled();
  });

  it('uploads new images first and saves them in order behind the cover', async () => {
    const { result } = editorWith((f) => ({ images: [...f.images, picked] }));
    await act(() => result.current.save());
    const [, body] = api.update.mock.calls[0] as [string, Record<string, unknown>];
    expect(body.images).toEqual([{ url: 'http://127.0.0.1/old.jpg' }, { url: 'http://127.0.0.1/new.jpg' }]);
    expect(result.current.dirty).toBe(false);
  });

  it('keeps an image that could not go up for lack of network unsaved, and says so', async () => {
    api.upload.mockRejectedValue(offline());
    const { result } = editorWith((f) => ({ price: '160', images: [...f.images, picked] }));
    await act(() => result.current.save());
    const [, body] = api.update.mock.calls[0] as [string, Record<string, unknown>];
    expect(body.images).toEqual([{ url: 'http://127.0.0.1/old.jpg' }]);
    expect(result.current.notice?.title).toBe('Saved without some images');
    expect(result.current.dirty).toBe(true);
    expect(result.current.form.images.map((i) => i.key)).toContain('new-photo');
  });

  it('offline, queues only what an offline edit may carry and leaves the rest dirty', async () => {
    api.update.mockRejectedValue(offline());
    const { result } = editorWith(() => ({ price: '175', vendor: 'Ketepa' }));
    await act(() => result.current.save());
    expect(api.queue).toHaveBeenCalledWith(ID, { price: 175 });
    expect(result.current.notice).toMatchObject({ title: 'Saved offline' });
    expect(result.current.notice?.text).toContain('Vendor needs a connection');
    expect(result.current.dirty).toBe(true);
    act(() => result.current.discard());
    expect(result.current.form.price).toBe('175');
    expect(result.current.form.vendor).toBe('');
  });

  it('offline, shows why the device could not keep the edit and leaves it unsaved', async () => {
    api.update.mockRejectedValue(offline());
    api.queue.mockRejectedValue(new Error("This device's storage is full."));
    const { result } = editorWith(() => ({ price: '175' }));
    await act(() => result.current.save());
    expect(result.current.error).toBe("This device's storage is full.");
    expect(result.current.notice).toBeNull();
    expect(result.current.dirty).toBe(true);
  });

  it("shows the service's refusal and queues nothing", async () => {
    api.update.mockRejectedValue(refused('Price must be positive'));
    const { result } = editorWith(() => ({ price: '-1' }));
    await act(() => result.current.save());
    expect(result.current.error).toBe('Price must be positive');
    expect(api.queue).not.toHaveBeenCalled();
    expect(result.current.dirty).toBe(true);
  });
});
