import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import type { Page } from 'playwright-core';
import { repoRoot } from '../../fixtures/cloud';
import { startSyncHarness, type SyncHarness } from '../helpers';

/** Prints a figure with its target; `limit` is the most it may be, and a figure past it says "misses". */
function figure(name: string, value: number, unit: string, target: string, limit?: number): void {
  const misses = limit !== undefined && value > limit ? '   misses' : '';
  console.log(
    `${name}: ${Number.isInteger(value) ? value : value.toFixed(1)} ${unit}   (target: ${target})${misses}`,
  );
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

/**
 * Runs async function bodies in WebKitGTK, the desktop host's engine, each in a new process of the
 * bare window the host bench builds; storage persists between them. Null when it cannot be built here.
 */
function webkitRunner(): { run: (url: string, body: string) => string; close: () => void } | null {
  const tools =
    'command -v cc && command -v xvfb-run && command -v dbus-run-session && pkg-config --exists webkit2gtk-4.1';
  if (spawnSync('sh', ['-c', tools], { stdio: 'ignore' }).status !== 0) return null;
  const dir = mkdtempSync(path.join(tmpdir(), 'tendora-sync-webkit-'));
  const binary = path.join(dir, 'bare_window');
  const source = path.join(repoRoot, 'host/bench/bare_window.c');
  const built = spawnSync(
    'sh',
    ['-c', 'cc -O2 -o "$1" "$2" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)', 'sh', binary, source],
    { stdio: 'ignore' },
  );
  if (built.status !== 0) return null;
  const env = {
    ...process.env,
    HOME: dir,
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    XDG_DATA_HOME: path.join(dir, 'data'),
    XDG_CACHE_HOME: path.join(dir, 'cache'),
    MESA_SHADER_CACHE_DIR: path.join(dir, 'mesa'),
  };
  return {
    run(url, body) {
      const out = spawnSync('xvfb-run', ['-a', 'dbus-run-session', '--', binary, url, body], {
        env,
        encoding: 'utf8',
        timeout: 120_000,
      });
      const result = /^result: (.*)$/m.exec(out.stdout ?? '');
      if (!result) throw new Error(`WebKitGTK run failed: ${(out.stdout ?? '').slice(-300)}`);
      return result[1] ?? '';
    },
    close: () => rmSync(dir, { recursive: true, force: true }),
  };
}

const WAIT_FOR_HARNESS = `while (document.title !== 'Sync harness ready') await new Promise((r) => setTimeout(r, 5));`;

async function reload(page: Page): Promise<void> {
  await page.reload();
  await page.waitForFunction(() => document.title === 'Sync harness ready');
}

// A shop's stored tables: 5,000 products and 20,000 orders of realistic size, one record per row.
const seedShop = async (): Promise<void> => {
  const s = window.tendoraSync;
  const hex = (n: number) => n.toString(16).padStart(24, '0');
  const at = (n: number) => new Date(Date.UTC(2024, 0, 1) + n * 60_000).toISOString();
  const products = Array.from({ length: 5_000 }, (_, i) => ({
    _id: hex(i + 1),
    title: `Product ${i}`,
    description: '<p>Everyday goods from the shop shelf, sold by the piece.</p>',
    price: 50 + (i % 900),
    cost_price: 30 + (i % 500),
    stock: i % 120,
    sku: `SKU-${i}`,
    barcode: String(6_161_100_000_000 + i),
    status: 'active',
    tags: ['shelf', 'daily'],
    images: [{ url: `https://cdn.example/p/${i}.jpg` }],
    created_at: at(i),
    updated_at: at(i),
  }));
  const orders = Array.from({ length: 20_000 }, (_, i) => ({
    _id: hex(1_000_000 + i),
    order_number: `TND-${1001 + i}`,
    client_uuid: `lq2x9k3ab-${String(i).padStart(16, '0')}`,
    items: [
      {
        _id: hex(i * 2),
        title: 'Bar soap',
        price: 120,
        quantity: 2,
        subtotal: 240,
        product_id: hex(1 + (i % 5000)),
      },
      { _id: hex(i * 2 + 1), title: 'Maize flour 2kg', price: 210, quantity: 1, subtotal: 210 },
    ],
    item_count: 3,
    subtotal: 450,
    discount: 0,
    total: 450,
    currency: 'KES',
    status: 'delivered',
    fulfillment_status: 'fulfilled',
    payment: { status: 'paid', method: 'cash', paid_at: at(i) },
    shipping_address: { full_name: 'Walk-in customer', country: 'Kenya' },
    etims_sync_status: 'synced',
    etims_cu_number: 'KRACU0100000001',
    platform: 'pos',
    source: 'app',
    created_at: at(i),
    updated_at: at(i),
  }));
  // The stored layout: one record per row.
  const records = (table: 'products' | 'orders', rows: { _id: string }[]) =>
    rows.map((row) => ({ key: s.KEYS.row(table, row._id), text: JSON.stringify(row) }));
  await s.storage.write(records('products', products));
  await s.storage.write(records('orders', orders));
};

let h: SyncHarness;
beforeAll(async () => {
  h = await startSyncHarness();
});
afterAll(async () => {
  await h?.close();
});

it('measures the sync layer', async () => {
  const { page } = await h.open({ direct: true });

  await page.evaluate(seedShop);

  // The first start over loose records (as a bulk write or the move from whole-table values leaves
  // them) packs them; the starts after it read the packs.
  await reload(page);
  const firstStart = await page.evaluate(async () => {
    const s = window.tendoraSync;
    const t0 = performance.now();
    await s.hydrateAll();
    const ms = performance.now() - t0;
    await Promise.all(['products', 'orders'].map((name) => s.getTableStore(name as 'orders').settled()));
    return ms;
  });

  const hydrateRuns: number[] = [];
  for (let run = 0; run < 5; run += 1) {
    await reload(page);
    hydrateRuns.push(
      await page.evaluate(async () => {
        const t0 = performance.now();
        await window.tendoraSync.hydrateAll();
        return performance.now() - t0;
      }),
    );
  }
  figure(
    'hydrate 5,000 products and 20,000 orders from storage (Chromium, median of 5)',
    median(hydrateRuns),
    'ms',
    'at most 300 ms',
    300,
  );
  figure(
    '  first start over 25,000 loose row records, before they are packed (once)',
    firstStart,
    'ms',
    'none',
  );

  // The same in the desktop host's engine, each start a new process.
  const webkit = webkitRunner();
  if (webkit) {
    try {
      const url = `${h.cloud.url}/`;
      webkit.run(url, `${WAIT_FOR_HARNESS} await (${seedShop.toString()})(); return 'seeded';`);
      const first = Number(
        webkit.run(
          url,
          `${WAIT_FOR_HARNESS} const s = window.tendoraSync; const t0 = performance.now();
           await s.hydrateAll(); const ms = performance.now() - t0;
           await Promise.all(['products', 'orders'].map((n) => s.getTableStore(n).settled())); return ms;`,
        ),
      );
      const runs = Array.from({ length: 5 }, () =>
        Number(
          webkit.run(
            url,
            `${WAIT_FOR_HARNESS} const t0 = performance.now(); await window.tendoraSync.hydrateAll();
             return performance.now() - t0;`,
          ),
        ),
      );
      figure(
        'hydrate the same in WebKitGTK (new process each, median of 5)',
        median(runs),
        'ms',
        'at most 300 ms',
        300,
      );
      figure('  first start over the loose row records in WebKitGTK (once)', first, 'ms', 'none');
    } finally {
      webkit.close();
    }
  } else {
    console.log(
      'hydrate in WebKitGTK: not measured (no cc, xvfb-run or webkit2gtk-4.1 here)   (target: at most 300 ms)',
    );
  }

  // A sale in that shop: recorded to success, the longest main-thread task until its writes have
  // settled, and the bytes it stores.
  const sale = await page.evaluate(async () => {
    const s = window.tendoraSync;
    const idb = s.createIndexedDbBackend();
    let bytes = 0;
    s.setStorageBackend({
      get: (key) => idb.get(key),
      remove: (key) => idb.remove(key),
      set: (key, text) => {
        bytes += key.length + text.length;
        return idb.set(key, text);
      },
      scan: (prefix) => idb.scan(prefix),
      scanValues: (prefix) => idb.scanValues(prefix),
      write: (ops, options) => {
        for (const op of ops) if ('text' in op) bytes += op.key.length + op.text.length;
        return idb.write(ops, options);
      },
    });
    await s.hydrateOutbox();
    // Long-task entries start at 50 ms; a ping-pong between message ports measures any task: the
    // widest gap between two pings is the longest task that ran in between.
    let longest = 0;
    let probing = true;
    let last = performance.now();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (probing) channel.port2.postMessage(0);
    };
    channel.port2.postMessage(0);
    const charge: number[] = [];
    const tasks: number[] = [];
    const written: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      longest = 0;
      bytes = 0;
      const t0 = performance.now();
      await s.createOfflineOrder({
        sellerId: 'bench',
        items: [
          { title: 'Bar soap', price: 120, quantity: 2, product_id: (1).toString(16).padStart(24, '0') },
          { title: 'Maize flour 2kg', price: 210, quantity: 1 },
        ],
      });
      charge.push(performance.now() - t0);
      // The table's debounced write follows within 200 ms.
      await new Promise((resolve) => setTimeout(resolve, 400));
      await s.getTableStore('orders').settled();
      tasks.push(longest);
      written.push(bytes);
    }
    probing = false;
    await s.clearOutbox();
    s.setStorageBackend(idb);
    const mid = (v: number[]) => [...v].sort((a, b) => a - b)[2] ?? 0;
    return { charge: mid(charge), longest: mid(tasks), bytes: mid(written) };
  });
  console.log('a sale in a shop with 20,000 orders and 5,000 products (median of 5):');
  figure('  recorded to success', sale.charge, 'ms', 'at most 50 ms', 50);
  figure('  longest main-thread task while it is saved', sale.longest, 'ms', 'at most 16 ms', 16);
  figure('  bytes written', sale.bytes, 'bytes', 'at most 8,000 bytes', 8_000);

  const applyMs = await page.evaluate(() => {
    const store = window.tendoraSync.getTableStore('orders');
    const runs: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      const rows = Array.from({ length: 500 }, (_, i) => ({
        _id: (2_000_000 + run * 500 + i).toString(16).padStart(24, '0'),
        order_number: `TND-${run}-${i}`,
        total: 100,
        status: 'delivered',
        updated_at: new Date().toISOString(),
      }));
      const t0 = performance.now();
      store.applyRows(rows);
      runs.push(performance.now() - t0);
    }
    return runs.sort((a, b) => a - b)[2] ?? 0;
  });
  figure('apply a 500-row pull page', applyMs, 'ms', 'at most 30 ms', 30);

  // Persistence, timed through the storage medium itself.
  const persisted = await page.evaluate(async () => {
    const s = window.tendoraSync;
    const idb = s.createIndexedDbBackend();
    const writes: { key: string; start: number; end: number }[] = [];
    s.setStorageBackend({
      get: (key) => idb.get(key),
      remove: (key) => idb.remove(key),
      set: (key, text) => idb.set(key, text),
      scan: (prefix) => idb.scan(prefix),
      scanValues: (prefix) => idb.scanValues(prefix),
      async write(ops, options) {
        const start = performance.now();
        await idb.write(ops, options);
        const first = ops[0];
        const key = first && 'key' in first ? first.key.replace(/\/.*$/, '') : '';
        writes.push({ key, start, end: performance.now() });
      },
    });
    const store = s.getTableStore('orders');
    const waitForWrites = async (n: number) => {
      while (writes.filter((w) => w.key.endsWith('table.orders')).length < n) {
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    };
    const ids = [...store.getSnapshot().rows.keys()];
    const burstAt = performance.now();
    for (let i = 0; i < 200; i += 1) store.applyLocal('upsert', { _id: ids[i] ?? '', notes: `edit ${i}` });
    // The write is due 200 ms after the first change, or once the burst itself has finished.
    const due = Math.max(burstAt + 200, performance.now());
    await waitForWrites(1);
    const afterBurst = (writes[0]?.end ?? 0) - due;

    // A steady stream of changes for two seconds: writes must stay at most one per 200 ms.
    writes.length = 0;
    await new Promise<void>((resolve) => {
      let n = 0;
      const timer = setInterval(() => {
        store.applyLocal('upsert', { _id: ids[n % ids.length] ?? '', notes: `tick ${n}` });
        n += 1;
        if (n === 200) {
          clearInterval(timer);
          resolve();
        }
      }, 10);
    });
    await new Promise((resolve) => setTimeout(resolve, 800));
    const starts = writes.filter((w) => w.key.endsWith('table.orders')).map((w) => w.start);
    let worst = 0;
    for (const start of starts)
      worst = Math.max(worst, starts.filter((x) => x >= start && x < start + 200).length);
    s.setStorageBackend(idb);
    return { afterBurst, worst };
  });
  figure('persist the orders table after a burst', persisted.afterBurst, 'ms', 'at most 150 ms', 150);
  figure('orders table writes in any 200 ms', persisted.worst, 'writes', 'at most 1', 1);

  // Sales recorded on the device, then the network comes back: the push must stay linear.
  const sellerId = ((await h.api('GET', '/sellers/me')).body as { _id: string })._id;
  const pushQueued = async (count: number): Promise<number> => {
    await page.evaluate(
      async ({ sellerId, count }) => {
        const s = window.tendoraSync;
        const entries = Array.from({ length: count }, (_, i) => {
          const id = s.mintId(Date.now() + i);
          const at = new Date().toISOString();
          return {
            id,
            table: 'orders',
            op: 'upsert',
            client_time: at,
            tries: 0,
            enqueued_at: Date.now(),
            row: {
              _id: s.mintObjectIdHex(),
              order_number: `OFF-${id.slice(0, 6).toUpperCase()}`,
              client_uuid: id,
              items: [
                {
                  _id: s.mintObjectIdHex(),
                  title: 'Bar soap',
                  price: 120,
                  quantity: 1,
                  subtotal: 120,
                  seller_id: sellerId,
                  status: 'delivered',
                },
              ],
              item_count: 1,
              subtotal: 120,
              total: 120,
              currency: 'KES',
              status: 'delivered',
              fulfillment_status: 'fulfilled',
              payment: { status: 'paid', method: 'cash', paid_at: at },
              etims_sync_status: 'pending',
              source: 'app',
              platform: 'pos-offline',
              created_at: at,
              updated_at: at,
            },
          };
        });
        // Stored as the earlier whole-list value: each start moves it into records first (not timed).
        await s.storage.set(s.KEYS.outbox, entries);
        await s.storage.set(s.KEYS.forcedOffline, true);
      },
      { sellerId, count },
    );
    await reload(page);
    return page.evaluate(async (token) => {
      const s = window.tendoraSync;
      await s.startSync({ getToken: () => Promise.resolve(token) });
      const t0 = performance.now();
      s.setForcedOffline(false);
      while (s.outboxSize() > 0) await new Promise((resolve) => setTimeout(resolve, 10));
      const ms = performance.now() - t0;
      await s.stopSync();
      return ms;
    }, h.token);
  };
  for (const [count, limit] of [
    [1_000, 2_000],
    [4_000, 8_000],
  ] as const) {
    const runs: number[] = [];
    for (let run = 0; run < 3; run += 1) runs.push(await pushQueued(count));
    figure(
      `push ${count.toLocaleString('en')} queued sales to the local cloud (median of 3)`,
      median(runs),
      'ms',
      `at most ${limit} ms`,
      limit,
    );
  }

  // A shop of 50,000 rows on the service, pulled by a device that has nothing yet.
  const seedFrom = Date.now();
  for (let batch = 0; batch < 100; batch += 1) {
    const mutations = Array.from({ length: 500 }, (_, i) => {
      const n = batch * 500 + i;
      const id = `60${n.toString(16).padStart(22, '0')}`;
      const at = new Date(seedFrom + n).toISOString();
      return {
        id: `seed-${n}`,
        table: 'products',
        op: 'upsert',
        row: {
          _id: id,
          title: `Catalogue item ${n}`,
          price: 10 + (n % 1000),
          stock: n % 50,
          status: 'active',
          sku: `CAT-${n}`,
          updated_at: at,
        },
        client_time: at,
      };
    });
    const res = await h.api('POST', '/sync/push', { mutations });
    if (res.status !== 200) throw new Error(`seeding failed with HTTP ${res.status}`);
  }
  const pullMs = await page.evaluate(async (token) => {
    const s = window.tendoraSync;
    await s.clearAllTables();
    await s.clearSyncMeta();
    const t0 = performance.now();
    await new Promise<void>((resolve) => {
      const done = () => {
        const st = s.getSyncStatus();
        if (st.lastPulledAt && !st.syncing) {
          unsubscribe();
          resolve();
        }
      };
      const unsubscribe = s.subscribeSyncStatus(done);
      void s.startSync({ getToken: () => Promise.resolve(token) });
    });
    const ms = performance.now() - t0;
    const rows = s.readTable('products').length;
    await s.stopSync();
    if (rows < 50_000) throw new Error(`only ${rows} products arrived`);
    return ms;
  }, h.token);
  figure('full first pull of a 50,000-row shop', pullMs, 'ms', 'at most 10000 ms', 10_000);
});
