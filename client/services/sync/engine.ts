// The sync engine: pulls changed rows, pushes the outbox in batches, listens to the change stream
// for hints to pull, pulls every minute as a safety net. Its fetch, event-source facility and clock
// are injected; a generation counter lets work begun before a stop recognise that it is stale.
import { z } from 'zod';
import { notify } from '../host/notify';
import { apiBase } from '../config';
import { isSyncTable, type SyncTableName } from '../records';
import { doubled, PUSH_BACKOFF, STREAM_RECONNECT } from './backoff';
import { createEventStreamParser } from './eventStream';
import { KEYS, storage } from './keyValue';
import { ensureForcedOfflineHydrated, isForcedOffline, subscribeForcedOffline } from './offlineMode';
import {
  hydrateOutbox,
  markFailed,
  markSent,
  nextBatch,
  outboxSize,
  settleBatch,
  subscribeOutbox,
  unsentRows,
  type OutboxEntry,
} from './outbox';
import { getSyncStatus, publishStatus, setStatusCallback, type SyncStatus } from './status';
import { allTablesEmpty, getTableStore, hydrateAll } from './tables';

export const REQUEST_TIMEOUT_MS = 20_000;
export const PUSH_BATCH_SIZE = 25;
export const MAX_PULL_PAGES = 100;
export const PERIODIC_PULL_MS = 60_000;
/**
 * Change hints pull at most this often: a push of many queued sales makes the service announce
 * every batch (and each receipt that follows), and a pull per hint would cost more than the push.
 */
export const HINT_PULL_SPACING_MS = 250;

export interface Clock {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

interface EventSourceLike {
  addEventListener(type: string, listener: (event: MessageEvent<string>) => void): void;
  onerror: ((event: Event) => void) | null;
  close(): void;
}

export interface SyncOptions {
  getToken: () => Promise<string | null>;
  /** The REST base URL; the build setting by default. */
  getBaseURL?: () => string;
  onStatus?: (status: SyncStatus) => void;
  fetch?: typeof fetch;
  /** The server-sent-event facility; `null` forces the fetch variant of the stream. */
  EventSource?: (new (url: string) => EventSourceLike) | null;
  clock?: Clock;
  /** Where the browser announces that the network is back (`online`); the window by default. */
  network?: NetworkEvents | null;
}

export interface NetworkEvents {
  addEventListener(type: 'online', listener: () => void): void;
  removeEventListener(type: 'online', listener: () => void): void;
}

interface Engine {
  getToken: () => Promise<string | null>;
  getBaseURL: () => string;
  fetch: typeof fetch;
  EventSource: (new (url: string) => EventSourceLike) | null;
  clock: Clock;
}

const systemClock: Clock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  setInterval: (fn, ms) => globalThis.setInterval(fn, ms),
  clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
};

const pullPageSchema = z.object({
  changes: z.record(z.string(), z.array(z.unknown())).nullish(),
  server_time: z.string().nullish(),
  has_more: z.boolean().nullish(),
  next_cursor: z.string().nullish(),
});

const pushReplySchema = z.object({
  results: z.array(
    z.object({
      id: z.string(),
      status: z.string(),
      reason: z.string().nullish(),
      server_row: z.record(z.string(), z.unknown()).nullish(),
    }),
  ),
});

let engine: Engine | null = null;
// Kept past a stop, so timers started under the last engine can still be cancelled.
let clock: Clock = systemClock;
let started = false;
let generation = 0;
const inFlight = new Set<AbortController>();
const tasks = new Set<Promise<unknown>>();
let pullRunning = false;
let pullAgain = false;
let pushRunning = false;
let pushAgain = false;
let pushTimer: unknown = null;
let pushBackoff = PUSH_BACKOFF.start;
let stream: { close(): void } | null = null;
let streamStopped = false;
let reconnectTimer: unknown = null;
let reconnectDelay = STREAM_RECONNECT.start;
let periodicTimer: unknown = null;
let hintTimer: unknown = null;
let lastHintPullAt = Number.NEGATIVE_INFINITY;
// The last push pass failed without an answer from the service (no network, time-out).
let pushWaitsForNetwork = false;
let unsubscribers: (() => void)[] = [];

function track<T>(task: Promise<T>): Promise<T> {
  tasks.add(task);
  void task.finally(() => tasks.delete(task)).catch(() => undefined);
  return task;
}

function messageOf(err: unknown, fallback: string): string {
  return err instanceof Error && err.message ? err.message : fallback;
}

async function headers(e: Engine): Promise<Record<string, string>> {
  const token = await e.getToken();
  const h: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) h.Authorization = `Bearer ${token}`;
  return h;
}

/** One JSON exchange with the time-out; null when the engine was stopped meanwhile. */
async function exchange(
  e: Engine,
  gen: number,
  url: string,
  init: RequestInit,
): Promise<{ status: number; ok: boolean; body: unknown } | null> {
  const controller = new AbortController();
  inFlight.add(controller);
  const timer = e.clock.setTimeout(
    () => controller.abort(new Error('the service did not answer in time')),
    REQUEST_TIMEOUT_MS,
  );
  try {
    const res = await e.fetch(url, { ...init, signal: controller.signal });
    if (gen !== generation) return null;
    const body: unknown = res.ok ? await res.json() : null;
    if (gen !== generation) return null;
    return { status: res.status, ok: res.ok, body };
  } catch (err) {
    if (controller.signal.aborted && controller.signal.reason instanceof Error)
      throw controller.signal.reason;
    throw err;
  } finally {
    e.clock.clearTimeout(timer);
    inFlight.delete(controller);
  }
}

export function pull(): Promise<void> {
  return track(runPull());
}

async function runPull(): Promise<void> {
  const e = engine;
  if (!e || isForcedOffline()) return;
  if (pullRunning) {
    pullAgain = true;
    return;
  }
  const gen = generation;
  pullRunning = true;
  publishStatus({ syncing: true, lastError: null });
  try {
    const since = getSyncStatus().lastPulledAt ?? '';
    let cursor = '';
    let serverTime: string | null = null;
    for (let page = 0; page < MAX_PULL_PAGES; page += 1) {
      const query = new URLSearchParams();
      if (since) query.set('since', since);
      if (cursor) query.set('cursor', cursor);
      const qs = query.toString();
      const h = await headers(e);
      if (gen !== generation) return;
      const res = await exchange(e, gen, `${e.getBaseURL()}/sync/pull${qs ? `?${qs}` : ''}`, { headers: h });
      if (!res) return;
      if (res.status === 401) {
        publishStatus({ online: true, syncing: false, lastError: 'unauthorized' });
        return;
      }
      if (!res.ok) throw new Error(`pull HTTP ${res.status}`);
      const body = pullPageSchema.parse(res.body);
      if (gen !== generation) return;
      if (body.server_time) serverTime = body.server_time;
      for (const [table, rows] of Object.entries(body.changes ?? {})) {
        if (isSyncTable(table)) getTableStore(table).applyRows(rows);
      }
      if (!body.has_more || !body.next_cursor) break;
      cursor = body.next_cursor;
    }
    if (serverTime) {
      await storage.set(KEYS.meta, { lastPulledAt: serverTime });
      if (gen !== generation) return;
      publishStatus({ lastPulledAt: serverTime });
    }
    publishStatus({ online: true, syncing: false, lastError: null });
    if (outboxSize() > 0) pushSoon();
  } catch (err) {
    if (gen === generation) {
      publishStatus({ syncing: false, online: false, lastError: messageOf(err, 'pull failed') });
    }
  } finally {
    pullRunning = false;
    if (pullAgain && gen === generation) {
      pullAgain = false;
      void pull();
    }
  }
}

export function drain(): Promise<void> {
  return track(runPush());
}

function wireMutation(entry: OutboxEntry) {
  return { id: entry.id, table: entry.table, op: entry.op, row: entry.row, client_time: entry.client_time };
}

async function runPush(): Promise<void> {
  const e = engine;
  if (!e || isForcedOffline()) return;
  if (pushRunning) {
    pushAgain = true;
    return;
  }
  const batch = nextBatch(PUSH_BATCH_SIZE);
  if (batch.length === 0) {
    pushBackoff = PUSH_BACKOFF.start;
    return;
  }
  const gen = generation;
  pushRunning = true;
  let answered = false;
  publishStatus({ syncing: true });
  try {
    // Once out of the door an entry must not absorb newer writes: mark it before sending.
    await markSent(batch.map((entry) => entry.id));
    if (gen !== generation) return;
    const h = await headers(e);
    if (gen !== generation) return;
    const res = await exchange(e, gen, `${e.getBaseURL()}/sync/push`, {
      method: 'POST',
      headers: h,
      body: JSON.stringify({ mutations: batch.map(wireMutation) }),
    });
    if (!res) return;
    answered = true;
    pushWaitsForNetwork = false;
    if (res.status === 401) {
      publishStatus({ syncing: false, lastError: 'unauthorized' });
      return;
    }
    if (!res.ok) throw new Error(`push HTTP ${res.status}`);
    const { results } = pushReplySchema.parse(res.body);
    if (gen !== generation) return;

    const sent = new Map(batch.map((entry) => [entry.id, entry]));
    const done: string[] = [];
    const failed: string[] = [];
    let reason: string | null = null;
    let salesSynced = 0;
    // The service's rows are applied once per table: one snapshot and one write for the whole batch.
    const serverRows = new Map<SyncTableName, ServerRows>();
    const unsent = unsentRows();
    for (const result of results) {
      const entry = sent.get(result.id);
      if (result.status === 'ok' || result.status === 'dedup' || result.status === 'conflict') {
        done.push(result.id);
        if (entry && result.server_row) collectServerRow(serverRows, entry, result.server_row, unsent);
        if (result.status === 'ok' && entry?.op === 'upsert' && entry.table === 'orders') salesSynced += 1;
      } else if (result.status === 'rejected') {
        done.push(result.id);
        reason = result.reason ?? 'rejected';
        if (entry?.table === 'orders' && entry.op === 'upsert')
          keepRejectedSale(entry, reason, e.clock.now());
      } else {
        failed.push(result.id);
        reason = result.reason ?? 'error';
      }
    }
    for (const [table, rows] of serverRows) {
      const store = getTableStore(table);
      // The service's answer to this device's own write is the row's current version, whatever the
      // stamps say (a device clock running ahead would otherwise shadow every later change).
      store.applyRows(rows.authoritative, { authoritative: true });
      store.applyRows(rows.ordinary);
    }
    if (salesSynced > 0) {
      void notify(
        'Offline sales synced',
        salesSynced === 1
          ? '1 sale reached the server - its KRA receipt is being generated.'
          : `${salesSynced} sales reached the server - KRA receipts are being generated.`,
      );
    }
    const progressed = done.length > 0;
    // With progress the next pass follows at once: its entries are marked sent in this same write.
    await settleBatch(done, failed, reason ?? 'error', progressed ? PUSH_BATCH_SIZE : 0);
    if (gen !== generation) return;
    if (progressed) pushBackoff = PUSH_BACKOFF.start;
    publishStatus({ pending: outboxSize(), online: true, lastError: failed.length > 0 ? reason : null });
    if (outboxSize() > 0) {
      if (progressed) {
        schedulePush(0);
      } else {
        schedulePush(pushBackoff);
        pushBackoff = doubled(pushBackoff, PUSH_BACKOFF);
      }
    }
  } catch (err) {
    if (gen === generation) {
      const message = messageOf(err, 'push failed');
      pushWaitsForNetwork = !answered;
      await markFailed(
        batch.map((entry) => entry.id),
        message,
      );
      if (gen === generation) {
        publishStatus({ online: false, lastError: message, pending: outboxSize() });
        pushBackoff = doubled(pushBackoff, PUSH_BACKOFF);
        schedulePush(pushBackoff);
      }
    }
  } finally {
    pushRunning = false;
    if (gen === generation) {
      publishStatus({ syncing: false });
      if (pushAgain) {
        pushAgain = false;
        schedulePush(0);
      }
    }
  }
}

interface ServerRows {
  authoritative: Record<string, unknown>[];
  /** Rows with a newer local write still queued: the usual version rule decides. */
  ordinary: Record<string, unknown>[];
}

function collectServerRow(
  byTable: Map<SyncTableName, ServerRows>,
  entry: OutboxEntry,
  serverRow: Record<string, unknown>,
  unsent: ReadonlySet<string>,
): void {
  let rows = byTable.get(entry.table);
  if (!rows) byTable.set(entry.table, (rows = { authoritative: [], ordinary: [] }));
  const queuedId = entry.row._id;
  const serverId = serverRow._id;
  // The service stored the record under its own id: the row under the device's id goes.
  if (queuedId && typeof serverId === 'string' && serverId && serverId !== queuedId) {
    rows.authoritative.push({ _id: queuedId, deleted_at: new Date(0).toISOString() });
  }
  const id = typeof serverId === 'string' && serverId ? serverId : queuedId;
  (unsent.has(`${entry.table}/${id}`) ? rows.ordinary : rows.authoritative).push(serverRow);
}

// A refused sale must not vanish from the device: it stays, marked with the service's reason.
function keepRejectedSale(entry: OutboxEntry, reason: string, now: number): void {
  getTableStore('orders').applyLocal('upsert', {
    _id: entry.row._id,
    sync_rejected_reason: reason,
    sync_rejected_at: new Date(now).toISOString(),
  });
}

/** After a pull: a push that failed for want of a network goes now; one the service refused keeps its back-off. */
function pushSoon(): void {
  if (pushWaitsForNetwork) pushNow();
  else schedulePush(0);
}

/** Sends at once, dropping a pending back-off: the network or the service is back. */
function pushNow(): void {
  const e = engine;
  if (!e || isForcedOffline()) return;
  if (pushTimer !== null) e.clock.clearTimeout(pushTimer);
  pushTimer = null;
  pushBackoff = PUSH_BACKOFF.start;
  schedulePush(0);
}

// The browser says the network is back: pull, push and reopen the stream now rather than when
// their back-off timers run out.
function onNetworkBack(gen: number): void {
  const e = engine;
  if (!e || gen !== generation || isForcedOffline()) return;
  void pull();
  if (outboxSize() > 0) pushNow();
  if (!getSyncStatus().streamConnected && !streamStopped) {
    if (reconnectTimer !== null) e.clock.clearTimeout(reconnectTimer);
    reconnectTimer = null;
    reconnectDelay = STREAM_RECONNECT.start;
    void openStream();
  }
}

function schedulePush(delay: number): void {
  const e = engine;
  if (!e || pushTimer !== null) return;
  pushTimer = e.clock.setTimeout(() => {
    pushTimer = null;
    void drain();
  }, delay);
}

export async function refreshNow(): Promise<void> {
  await pull();
  await drain();
}

function streamURL(e: Engine, token: string): string {
  return `${e.getBaseURL()}/sync/stream?token=${encodeURIComponent(token)}`;
}

function onChangeEvent(gen: number, data: string): void {
  if (gen !== generation) return;
  try {
    const parsed: unknown = JSON.parse(data);
    if (typeof parsed === 'object' && parsed !== null && 'table' in parsed) pullForHint(gen);
  } catch {
    // A hint that cannot be read is ignored; the periodic pull still runs.
  }
}

// The first hint after a quiet spell pulls at once; hints within the spacing after it share one
// pull at the spacing's end, so every change is still fetched.
function pullForHint(gen: number): void {
  const e = engine;
  if (!e || hintTimer !== null) return;
  const wait = lastHintPullAt + HINT_PULL_SPACING_MS - e.clock.now();
  const run = () => {
    hintTimer = null;
    if (gen !== generation) return;
    lastHintPullAt = e.clock.now();
    void pull();
  };
  if (wait <= 0) run();
  else hintTimer = e.clock.setTimeout(run, wait);
}

async function openStream(): Promise<void> {
  const e = engine;
  if (!e || streamStopped || isForcedOffline()) return;
  const gen = generation;
  const token = await e.getToken();
  if (gen !== generation || streamStopped || !token) return;
  const url = streamURL(e, token);

  if (e.EventSource) {
    const source = new e.EventSource(url);
    stream = { close: () => source.close() };
    publishStatus({ streamConnected: true });
    if (outboxSize() > 0) pushSoon();
    source.addEventListener('change', (event) => onChangeEvent(gen, event.data));
    source.onerror = () => {
      source.close();
      if (gen !== generation) return;
      publishStatus({ streamConnected: false });
      if (!streamStopped) scheduleReconnect();
    };
    return;
  }

  const controller = new AbortController();
  inFlight.add(controller);
  stream = { close: () => controller.abort() };
  try {
    const res = await e.fetch(url, {
      headers: { Accept: 'text/event-stream', 'Cache-Control': 'no-cache' },
      signal: controller.signal,
    });
    if (!res.ok) throw new Error(`sse HTTP ${res.status}`);
    if (gen !== generation) return;
    publishStatus({ streamConnected: true });
    reconnectDelay = STREAM_RECONNECT.start;
    if (outboxSize() > 0) pushSoon();
    const body = res.body;
    if (body) {
      const reader = body.getReader();
      const decoder = new TextDecoder();
      const parser = createEventStreamParser((event) => {
        if (event.name === 'change' && event.data) onChangeEvent(gen, event.data);
      });
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parser.push(decoder.decode(value, { stream: true }));
      }
    }
    throw new Error('sse-eof');
  } catch {
    if (gen !== generation || controller.signal.aborted) return;
    publishStatus({ streamConnected: false });
    if (!streamStopped) scheduleReconnect();
  } finally {
    inFlight.delete(controller);
  }
}

function scheduleReconnect(): void {
  const e = engine;
  if (!e || reconnectTimer !== null || streamStopped) return;
  reconnectTimer = e.clock.setTimeout(() => {
    reconnectTimer = null;
    reconnectDelay = doubled(reconnectDelay, STREAM_RECONNECT);
    void openStream();
  }, reconnectDelay);
}

function stopStream(): void {
  streamStopped = true;
  if (reconnectTimer !== null) clock.clearTimeout(reconnectTimer);
  reconnectTimer = null;
  if (hintTimer !== null) clock.clearTimeout(hintTimer);
  hintTimer = null;
  try {
    stream?.close();
  } catch {
    // Already closed.
  }
  stream = null;
  publishStatus({ streamConnected: false });
}

function startPeriodicPull(e: Engine): void {
  if (periodicTimer !== null) return;
  periodicTimer = e.clock.setInterval(() => void pull(), PERIODIC_PULL_MS);
}

function stopPeriodicPull(): void {
  if (periodicTimer !== null) clock.clearInterval(periodicTimer);
  periodicTimer = null;
}

function resume(gen: number): void {
  void pull().then(() => {
    const e = engine;
    if (gen !== generation || !e) return;
    schedulePush(0);
    void openStream();
    startPeriodicPull(e);
  });
}

export function startSync(options: SyncOptions): Promise<void> {
  if (started) return Promise.resolve();
  const gen = generation;
  const e: Engine = {
    getToken: options.getToken,
    getBaseURL: options.getBaseURL ?? apiBase,
    fetch: options.fetch ?? ((input, init) => globalThis.fetch(input, init)),
    EventSource:
      options.EventSource === undefined
        ? ((globalThis as { EventSource?: new (url: string) => EventSourceLike }).EventSource ?? null)
        : options.EventSource,
    clock: options.clock ?? systemClock,
  };
  const network =
    options.network === undefined
      ? typeof window === 'undefined'
        ? null
        : (window as NetworkEvents)
      : options.network;
  engine = e;
  clock = e.clock;
  started = true;
  streamStopped = false;
  pushBackoff = PUSH_BACKOFF.start;
  pushWaitsForNetwork = false;
  reconnectDelay = STREAM_RECONNECT.start;
  lastHintPullAt = Number.NEGATIVE_INFINITY;
  setStatusCallback(options.onStatus ?? null);

  if (network) {
    const listener = () => onNetworkBack(gen);
    network.addEventListener('online', listener);
    unsubscribers.push(() => network.removeEventListener('online', listener));
  }

  return track(
    (async () => {
      await hydrateAll();
      if (gen !== generation) return;
      const meta = (await storage.get(KEYS.meta)) as { lastPulledAt?: unknown } | null;
      if (gen !== generation) return;
      let lastPulledAt =
        typeof meta?.lastPulledAt === 'string' && meta.lastPulledAt ? meta.lastPulledAt : null;
      // A position without any rows (site data cleared but not the metadata) would skip everything.
      if (lastPulledAt && allTablesEmpty()) {
        await storage.remove(KEYS.meta);
        lastPulledAt = null;
      }
      if (gen !== generation) return;
      publishStatus({ lastPulledAt });

      await hydrateOutbox();
      if (gen !== generation) return;
      publishStatus({ pending: outboxSize() });
      unsubscribers.push(
        subscribeOutbox((list) => {
          publishStatus({ pending: list.length });
          // A pass reacts to its own removals and failure marks itself; reacting here as well would
          // resend at once and defeat the back-off.
          if (!pushRunning) schedulePush(0);
        }),
      );

      await ensureForcedOfflineHydrated();
      if (gen !== generation) return;
      publishStatus({ forcedOffline: isForcedOffline() });
      unsubscribers.push(
        subscribeForcedOffline((on) => {
          if (gen !== generation) return;
          if (on) {
            publishStatus({ forcedOffline: true, online: false, lastError: null });
            stopStream();
            stopPeriodicPull();
          } else {
            publishStatus({ forcedOffline: false, online: true, lastError: null });
            streamStopped = false;
            resume(gen);
          }
        }),
      );

      if (isForcedOffline()) publishStatus({ online: false });
      else resume(gen);
    })(),
  );
}

export async function stopSync(): Promise<void> {
  generation += 1;
  engine = null;
  started = false;
  pullAgain = false;
  pushAgain = false;
  for (const controller of inFlight) controller.abort();
  inFlight.clear();
  stopStream();
  stopPeriodicPull();
  for (const unsubscribe of unsubscribers) unsubscribe();
  unsubscribers = [];
  if (pushTimer !== null) clock.clearTimeout(pushTimer);
  pushTimer = null;
  publishStatus({ streamConnected: false, syncing: false });
  setStatusCallback(null);
  const outcomes = await Promise.allSettled([...tasks]);
  for (const outcome of outcomes) {
    if (outcome.status === 'rejected') {
      console.warn('[sync] Work failed while stopping the account session', outcome.reason);
    }
  }
}

export async function clearSyncMeta(): Promise<void> {
  await storage.remove(KEYS.meta);
  publishStatus({ lastPulledAt: null });
}
