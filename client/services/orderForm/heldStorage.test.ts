import { describe, expect, it } from 'vitest';
import { EMPTY_FORM, formLine } from './form';
import { HELD_CREATE_KEY, localHeldCreate, parseHeldCreate } from './heldStorage';
import { createRequest } from './submit';

function memory(): Storage {
  const m = new Map<string, string>();
  return {
    getItem: (k) => m.get(k) ?? null,
    setItem: (k, v) => void m.set(k, v),
    removeItem: (k) => void m.delete(k),
  } as Storage;
}

const held = createRequest(
  { ...EMPTY_FORM, lines: [formLine({ product_id: 'p', title: 'T', price: 10, quantity: 1 })] },
  'paid',
  null,
);

describe('the held create on the device', () => {
  it('comes back with its key for the same shop only, and goes when cleared', () => {
    const store = memory();
    const s = localHeldCreate(store);
    s.save('shop1', held);
    expect(s.load('shop1')?.key).toEqual(held.key);
    expect(s.load('shop2')).toBeNull();
    s.clear();
    expect(s.load('shop1')).toBeNull();
  });

  it.each(['', 'not json', '{"sellerId":"s","held":{"kind":"draft"}}', '{"sellerId":"s"}'])(
    'ignores a damaged record %j',
    (text) => {
      expect(parseHeldCreate(text)).toBeNull();
      const store = memory();
      store.setItem(HELD_CREATE_KEY, text);
      expect(localHeldCreate(store).load('s')).toBeNull();
    },
  );
});
