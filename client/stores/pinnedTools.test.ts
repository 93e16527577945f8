import { describe, expect, it } from 'vitest';
import { createPinnedToolsStore, PINNED_TOOLS_KEY } from './pinnedTools';

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const map = new Map(Object.entries(initial));
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (k) => map.get(k) ?? null,
    key: (i) => [...map.keys()][i] ?? null,
    removeItem: (k) => void map.delete(k),
    setItem: (k, v) => void map.set(k, v),
  };
}

describe('pinned tools', () => {
  it.each([
    ['nothing stored', undefined, ['order-printer']],
    ['a corrupt value', '{not json', ['order-printer']],
    ['a value of the wrong shape', '{"a":1}', ['order-printer']],
    ['a stored list', '["invoices"]', ['invoices']],
    ['an empty list', '[]', []],
  ])('hydrates from %s', (_, stored, expected) => {
    const storage = memoryStorage(stored === undefined ? {} : { [PINNED_TOOLS_KEY]: stored });
    const store = createPinnedToolsStore(() => storage);
    store.getState().hydrate();
    expect(store.getState().pinnedSlugs).toEqual(expected);
  });

  it('writes every change and pins each slug once', () => {
    const storage = memoryStorage();
    const store = createPinnedToolsStore(() => storage);
    store.getState().hydrate();
    store.getState().pin('invoices');
    store.getState().pin('invoices');
    expect(JSON.parse(storage.getItem(PINNED_TOOLS_KEY) ?? '')).toEqual(['order-printer', 'invoices']);
    store.getState().togglePin('order-printer');
    expect(store.getState().isPinned('order-printer')).toBe(false);
    expect(JSON.parse(storage.getItem(PINNED_TOOLS_KEY) ?? '')).toEqual(['invoices']);
  });
});
