// Shared set-up of the sync browser tests and benches: a page with only the sync layer, served by a
// private local cloud, and a signed-in owner token taken through the service's own login.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';

const harnessRoot = path.join(path.dirname(fileURLToPath(import.meta.url)), 'harness');

export interface SyncHarness {
  cloud: RunningCloud;
  token: string;
  api: (
    method: string,
    route: string,
    body?: unknown,
    token?: string,
  ) => Promise<{ status: number; body: unknown }>;
  /** A page of the harness; `direct` skips per-request interception (benches, see openBrowser). */
  open: (options?: { direct?: boolean }) => Promise<TestBrowser>;
  close: () => Promise<void>;
}

async function buildHarness(): Promise<string> {
  const outDir = mkdtempSync(path.join(tmpdir(), 'tendora-sync-harness-'));
  await build({
    root: harnessRoot,
    configFile: false,
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, assetsDir: 'assets' },
  });
  return outDir;
}

export async function startSyncHarness(extraArgs: string[] = []): Promise<SyncHarness> {
  const dist = await buildHarness();
  const cloud = await startCloud({ seed: 'demo', extraArgs: ['--static-dir', dist, ...extraArgs] });
  const browsers: TestBrowser[] = [];

  const api: SyncHarness['api'] = async (method, route, body, token) => {
    const res = await fetch(`${cloud.url}/api/v1${route}`, {
      method,
      headers: {
        'Content-Type': 'application/json',
        ...(token ? { Authorization: `Bearer ${token}` } : {}),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    return { status: res.status, body: text ? (JSON.parse(text) as unknown) : null };
  };

  const token = await loginOwner(cloud, api);
  return {
    cloud,
    token,
    api: (method, route, body, t = token) => api(method, route, body, t),
    async open({ direct = false } = {}) {
      const tb = await openBrowser({ serviceHost: cloud.url, direct });
      browsers.push(tb);
      await tb.page.goto(`${cloud.url}/`);
      await tb.page.waitForFunction(() => document.title === 'Sync harness ready');
      return tb;
    },
    async close() {
      for (const tb of browsers) await tb.close().catch(() => undefined);
      await cloud.stop();
      rmSync(dist, { recursive: true, force: true });
    },
  };
}

async function loginOwner(cloud: RunningCloud, api: SyncHarness['api']): Promise<string> {
  if (!cloud.owner) throw new Error('the local cloud printed no demo owner');
  const login = await api('POST', '/auth/login', cloud.owner);
  const challenge = (login.body as { challenge_id?: string }).challenge_id;
  if (!challenge) throw new Error(`login failed: ${JSON.stringify(login.body)}`);
  await api('POST', '/auth/send-login-code', { challenge_id: challenge, channel: 'email' });
  const outbox = await fetch(`${cloud.url}/dev/outbox`).then(
    (r) => r.json() as Promise<{ purpose: string; code: string }[]>,
  );
  const code = outbox.filter((m) => m.purpose === 'login').at(-1)?.code;
  if (!code) throw new Error('the development outbox holds no login code');
  const verified = await api('POST', '/auth/verify-login-code', { challenge_id: challenge, code });
  const token = (verified.body as { token?: string }).token;
  if (!token) throw new Error(`code verification failed: ${JSON.stringify(verified.body)}`);
  return token;
}
