import { describe, expect, it } from 'vitest';
import {
  createIndexedDbBackend,
  createMemoryBackend,
  setStorageBackend,
  StaleWriteError,
  storage,
  type KeyValueBackend,
} from './keyValue';
import { failingBackend } from './__fixtures__/fresh';

let dbCount = 0;
const backends: [string, () => KeyValueBackend][] = [
  ['memory', () => createMemoryBackend()],
  ['IndexedDB', () => createIndexedDbBackend(`tendora-test-${++dbCount}`)],
];

describe.each(backends)('key-value store on %s', (_name, make) => {
  it('round-trips JSON values under the prefix and reads missing keys as null', async () => {
    const backend = make();
    setStorageBackend(backend);
    await storage.set('table.orders', { rows: [{ _id: 'a', total: 1.5 }] });
    expect(await storage.get('table.orders')).toEqual({ rows: [{ _id: 'a', total: 1.5 }] });
    expect(await backend.get('tendora.sync.table.orders')).toBe('{"rows":[{"_id":"a","total":1.5}]}');
    expect(await storage.get('meta')).toBeNull();
    await storage.remove('table.orders');
    expect(await storage.get('table.orders')).toBeNull();
  });

  it('reads text that is not JSON as missing', async () => {
    const backend = make();
    setStorageBackend(backend);
    await backend.set('tendora.sync.meta', '{not json');
    expect(await storage.get('meta')).toBeNull();
  });

  it('reads large records in key order and stores nothing when an expected value changed', async () => {
    setStorageBackend(make());
    await storage.write([
      { key: 'packs.orders/000001', text: '[2]' },
      { key: 'packs.orders/000000', text: '[1]' },
      { key: 'state', text: '"a"' },
    ]);
    expect(await storage.scanLarge('packs.orders/')).toEqual([[1], [2]]);
    const change = (seen: string | null) => [
      { key: 'x', text: '1' },
      { key: 'state', expect: seen },
    ];
    await expect(storage.write(change('"b"'))).rejects.toBeInstanceOf(StaleWriteError);
    await expect(storage.write(change(null))).rejects.toBeInstanceOf(StaleWriteError);
    expect(await storage.get('x')).toBeNull();
    await storage.write(change('"a"'));
    expect(await storage.get('x')).toBe(1);
  });

  it('keeps writes of one key in the order they were made', async () => {
    setStorageBackend(make());
    await Promise.all([1, 2, 3, 4, 5].map((n) => storage.set('outbox', [n])));
    expect(await storage.get('outbox')).toEqual([5]);
  });
});

describe('storage failures', () => {
  it('are swallowed by set and reported by setOrThrow', async () => {
    const { backend, state } = failingBackend();
    setStorageBackend(backend);
    state.failWrites = true;
    await expect(storage.set('outbox', [])).resolves.toBeUndefined();
    await expect(storage.setOrThrow('outbox', [])).rejects.toThrow('quota exceeded');
  });
});
