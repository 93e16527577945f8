import { describe, expect, it } from 'vitest';
import type { PrintTemplate } from '@/services/templates/types';
import { createPrintTemplatesStore, templateFor, type PrintTemplateOps } from './printTemplates';

const tpl = (id: string, type: PrintTemplate['type'], is_default = false): PrintTemplate => ({
  _id: id,
  type,
  name: `T ${id}`,
  settings: {},
  is_default,
});

function fakeApi(list: unknown[] = []) {
  const calls: [string, ...unknown[]][] = [];
  let failWith: unknown = null;
  const api: PrintTemplateOps = {
    list: async (type) => {
      calls.push(['list', type]);
      if (failWith) throw failWith;
      return list;
    },
    create: async (body) => {
      calls.push(['create', body]);
      return { _id: 'new', ...body };
    },
    update: async (id, body) => {
      calls.push(['update', id, body]);
      if (failWith) throw failWith;
    },
    delete: async (id) => void calls.push(['delete', id]),
  };
  return { api, calls, fail: (err: unknown) => (failWith = err) };
}

describe('usePrintTemplatesStore', () => {
  it('loads the list and reports the service error text or the fallback', async () => {
    const { api, fail } = fakeApi([tpl('a', 'invoice'), { junk: true }]);
    const store = createPrintTemplatesStore(api);
    await store.getState().fetch('invoice');
    expect(store.getState()).toMatchObject({ hasFetched: true, isLoading: false, error: null });
    expect(store.getState().templates.map((t) => t._id)).toEqual(['a']);

    fail({ response: { status: 500, data: { error: 'Database unavailable' } } });
    await store.getState().fetch();
    expect(store.getState()).toMatchObject({ error: 'Database unavailable', isLoading: false });
    fail(new Error('socket hang up'));
    await store.getState().fetch();
    expect(store.getState().error).toBe('Failed to load templates');
  });

  it('keeps one default per type on create and on setDefault', async () => {
    const { api, calls } = fakeApi([
      tpl('a', 'invoice', true),
      tpl('b', 'invoice'),
      tpl('c', 'receipt', true),
    ]);
    const store = createPrintTemplatesStore(api);
    await store.getState().fetch();
    await store
      .getState()
      .create({ type: 'invoice', name: 'Invoice — custom', settings: {}, is_default: true });
    expect(store.getState().templates.map((t) => [t._id, t.is_default])).toEqual([
      ['new', true],
      ['a', false],
      ['b', false],
      ['c', true],
    ]);
    await store.getState().setDefault('b');
    expect(calls.at(-1)).toEqual(['update', 'b', { is_default: true }]);
    expect(store.getState().getDefault('invoice')?._id).toBe('b');
    expect(store.getState().getDefault('receipt')?._id).toBe('c');
    expect(store.getState().getByType('invoice')).toHaveLength(3);
  });

  it('merges updates locally, removes deleted templates, and passes server failures on', async () => {
    const { api, fail } = fakeApi([tpl('a', 'invoice')]);
    const store = createPrintTemplatesStore(api);
    await store.getState().fetch();
    await store.getState().update('a', { name: 'Renamed' });
    expect(store.getState().getById('a')?.name).toBe('Renamed');
    fail(new Error('Forbidden'));
    await expect(store.getState().update('a', { name: 'Again' })).rejects.toThrow('Forbidden');
    expect(store.getState().getById('a')?.name).toBe('Renamed');
    await store.getState().remove('a');
    expect(store.getState().templates).toEqual([]);
  });

  it('picks the default template for a key, else the first, else none', () => {
    const list = [tpl('x', 'packing_slip'), tpl('y', 'packing_slip', true), tpl('z', 'invoice')];
    expect(templateFor(list, 'packingSlip')?._id).toBe('y');
    expect(templateFor(list, 'invoice')?._id).toBe('z');
    expect(templateFor(list, 'receipt')).toBeUndefined();
  });
});
