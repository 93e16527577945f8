// Helpers for the session journeys: a REST sign-in against the local cloud (reading the one-time code
// from its development outbox) and seeding a page's storage before the client boots.
import { expect } from 'vitest';
import type { Page } from 'playwright-core';

export interface CloudSession {
  token: string;
  seller: { _id: string; store_name?: string } & Record<string, unknown>;
}

async function call<T>(
  base: string,
  path: string,
  init: { method?: string; body?: unknown; token?: string } = {},
) {
  const res = await fetch(`${base}${path}`, {
    method: init.method ?? (init.body === undefined ? 'GET' : 'POST'),
    headers: {
      'Content-Type': 'application/json',
      ...(init.token ? { Authorization: `Bearer ${init.token}` } : {}),
    },
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  });
  const text = await res.text();
  if (!res.ok) throw new Error(`${path} answered ${res.status}: ${text}`);
  return (text ? JSON.parse(text) : null) as T;
}

export function api<T>(base: string, path: string, init: Parameters<typeof call>[2] = {}): Promise<T> {
  return call<T>(base, `/api/v1${path}`, init);
}

interface OutboxRow {
  recipient: string;
  purpose: string;
  code: string;
}

export async function signInByApi(base: string, email: string, password: string): Promise<CloudSession> {
  const challenge = await api<{ challenge_id: string }>(base, '/auth/login', { body: { email, password } });
  await api(base, '/auth/send-login-code', {
    body: { challenge_id: challenge.challenge_id, channel: 'email' },
  });
  const outbox = await call<OutboxRow[] | { items: OutboxRow[] }>(base, '/dev/outbox');
  const rows = Array.isArray(outbox) ? outbox : outbox.items;
  const code = rows
    .filter((r) => r.recipient.toLowerCase() === email.toLowerCase() && r.purpose === 'login')
    .at(-1)?.code;
  if (!code) throw new Error(`no login code for ${email} in the development outbox`);
  return api<CloudSession>(base, '/auth/verify-login-code', {
    body: { challenge_id: challenge.challenge_id, code },
  });
}

/** A token the service will refuse, whose `exp` claim lies in the past. */
export function expiredCopyOf(token: string, secondsAgo = 3600): string {
  const [head = '', body = '', sig = ''] = token.split('.');
  const claims = JSON.parse(Buffer.from(body, 'base64url').toString('utf8')) as Record<string, unknown>;
  claims.exp = Math.floor(Date.now() / 1000) - secondsAgo;
  return `${head}.${Buffer.from(JSON.stringify(claims)).toString('base64url')}.${sig}`;
}

/**
 * Writes local storage keys (and optionally sync-store values) for the cloud's origin before the client
 * boots there: a static file of the origin is opened first, so nothing of the app runs meanwhile.
 */
export async function seedStorage(
  page: Page,
  origin: string,
  local: Record<string, string>,
  syncStore: Record<string, unknown> = {},
): Promise<void> {
  await page.goto(`${origin}/manifest.json`);
  await page.evaluate(
    async ({ local, syncStore }) => {
      for (const [k, v] of Object.entries(local)) localStorage.setItem(k, v);
      const entries = Object.entries(syncStore);
      if (entries.length === 0) return;
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const req = indexedDB.open('tendora', 1);
        req.onupgradeneeded = () => req.result.createObjectStore('kv');
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
      await new Promise<void>((resolve, reject) => {
        const tx = db.transaction('kv', 'readwrite');
        for (const [k, v] of entries) tx.objectStore('kv').put(JSON.stringify(v), `tendora.sync.${k}`);
        tx.oncomplete = () => resolve();
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    },
    { local, syncStore },
  );
}

/**
 * A sync-store value as the page currently holds it. The outbox and the tables are kept one record
 * per entry and per row; they are read back as the list and the `{ rows }` value they stand for.
 */
export async function readSyncStore(page: Page, key: string): Promise<unknown> {
  return page.evaluate(async (key) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const req = indexedDB.open('tendora', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('kv');
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    const read = <T>(query: (store: IDBObjectStore) => IDBRequest<T>) =>
      new Promise<T>((resolve, reject) => {
        const req = query(db.transaction('kv', 'readonly').objectStore('kv'));
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error);
      });
    const full = `tendora.sync.${key}`;
    const whole = await read((store) => store.get(full));
    const outboxState = await read((store) => store.get('tendora.sync.outbox_state'));
    const records = (
      await read((store) => store.getAll(IDBKeyRange.bound(`${full}/`, `${full}/\uffff`)))
    ).map((text) => JSON.parse(String(text)) as unknown);
    db.close();
    if (typeof whole === 'string') return JSON.parse(whole) as unknown;
    if (key === 'outbox') return records.length > 0 || outboxState !== undefined ? records : null;
    if (key.startsWith('table.')) return records.length > 0 ? { rows: records } : null;
    return null;
  }, key);
}

/** An offline cash sale as the till queues it: an order row under a device-made id. */
export function offlineSaleEntry(n: number) {
  const now = new Date().toISOString();
  const hex = Math.floor(Date.now() / 1000)
    .toString(16)
    .padStart(8, '0');
  const id = `${hex}${n.toString(16).padStart(16, '0')}`;
  const clientUuid = `e2e-sale-${Date.now()}-${n}`;
  return {
    id: `mut-${clientUuid}`,
    table: 'orders',
    op: 'upsert',
    row: {
      _id: id,
      order_number: `OFF-E2E${n}`,
      client_uuid: clientUuid,
      source: 'pos',
      status: 'completed',
      currency: 'KES',
      items: [{ title: 'Sugar 1kg', quantity: 1, price: 180 }],
      subtotal: 180,
      discount: 0,
      total: 180,
      payment: { method: 'cash', status: 'paid' },
      created_at: now,
      updated_at: now,
    },
    client_time: now,
    tries: 0,
    enqueued_at: Date.now(),
  };
}

/** The signed-in home screen is up: its path and title, the boot loader gone. */
export async function waitForHome(page: Page): Promise<void> {
  await expect.poll(() => page.title(), { timeout: 15_000 }).toBe('Home · Tendora Seller');
  expect(new URL(page.url()).pathname).toBe('/');
  await page.getByRole('progressbar', { name: 'Loading Tendora' }).waitFor({ state: 'detached' });
}
