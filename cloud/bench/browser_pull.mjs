// A full first pull of a 50,000-row shop as Chromium makes it, from another origin (the desktop
// host's case: every request carries a bearer token, so the browser may preflight it) and from the
// service's own origin. Loopback only; prints figures in the bench format.
//   node cloud/bench/browser_pull.mjs [rows]
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(repo, 'client/package.json'));
const { chromium } = require('playwright-core');
const rows = Number(process.argv[2] ?? 50000);

function figure(name, value, unit, target) {
  console.log(`${name}: ${Number.isInteger(value) ? value : value.toFixed(1)} ${unit}   (target: ${target})`);
}

const page = '<!doctype html><title>pull</title>';
const other = createServer((_, res) => res.writeHead(200, { 'content-type': 'text/html' }).end(page));
await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
const otherOrigin = `http://127.0.0.1:${other.address().port}`;

const data = mkdtempSync(path.join(tmpdir(), 'tendora-browser-pull-'));
mkdirSync(path.join(data, 'www'));
writeFileSync(path.join(data, 'www/index.html'), page);
const cloud = spawn(
  path.join(repo, 'build/cloud/tendora-cloud'),
  ['--port', '0', '--data-dir', path.join(data, 'db'), '--seed', 'demo', '--dev', '--allow-origin', otherOrigin,
    '--static-dir', path.join(data, 'www')],
  { stdio: ['ignore', 'pipe', 'ignore'] },
);
const { url, owner } = await new Promise((resolve, reject) => {
  let url;
  createInterface({ input: cloud.stdout }).on('line', (l) => {
    const m = /^tendora-cloud listening on (\S+)$/.exec(l);
    if (m) url = m[1];
    const o = /^demo owner: (\S+) \/ (\S+)$/.exec(l);
    if (o) resolve({ url, owner: { email: o[1], password: o[2] } });
  });
  setTimeout(() => reject(new Error('the local cloud did not start')), 15000);
});

async function api(method, route, body, token) {
  const res = await fetch(`${url}/api/v1${route}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return res.json();
}

let browser;
try {
  const { challenge_id } = await api('POST', '/auth/login', owner);
  await api('POST', '/auth/send-login-code', { challenge_id, channel: 'email' });
  const outbox = await (await fetch(`${url}/dev/outbox`)).json();
  const code = outbox.filter((m) => m.purpose === 'login').at(-1).code;
  const { token } = await api('POST', '/auth/verify-login-code', { challenge_id, code });

  const from = Date.now();
  for (let batch = 0; batch * 500 < rows; batch += 1) {
    const mutations = Array.from({ length: Math.min(500, rows - batch * 500) }, (_, i) => {
      const n = batch * 500 + i;
      const at = new Date(from + n).toISOString();
      return {
        id: `seed-${n}`,
        table: 'products',
        op: 'upsert',
        client_time: at,
        row: { _id: `60${n.toString(16).padStart(22, '0')}`, title: `Catalogue item ${n}`, price: 10 + (n % 1000),
          stock: n % 50, status: 'active', sku: `CAT-${n}`, updated_at: at },
      };
    });
    await api('POST', '/sync/push', { mutations }, token);
  }

  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost'],
  });
  for (const [label, origin] of [['from another origin', otherOrigin], ['from the same origin', url]]) {
    const tab = await browser.newPage();
    await tab.goto(`${origin}/`);
    // The sync engine's own loop: the same headers, every page read as JSON.
    const out = await tab.evaluate(async ({ base, token }) => {
      const times = [];
      let cursor = '';
      let got = 0;
      const t0 = performance.now();
      for (;;) {
        const t = performance.now();
        const res = await fetch(`${base}/api/v1/sync/pull${cursor ? `?cursor=${encodeURIComponent(cursor)}` : ''}`, {
          headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
        });
        const body = await res.json();
        times.push(performance.now() - t);
        got += (body.changes?.products ?? []).length;
        if (!body.has_more || !body.next_cursor) break;
        cursor = body.next_cursor;
      }
      times.sort((a, b) => a - b);
      return { total: performance.now() - t0, median: times[times.length >> 1], pages: times.length, got };
    }, { base: url, token });
    if (out.got < rows) throw new Error(`only ${out.got} products arrived ${label}`);
    figure(`browser full pull ${label} (${rows} rows)`, out.total, 'ms', 'at most 10000 ms');
    figure(`browser pull page median ${label}`, out.median, 'ms', 'at most 50 ms');
    await tab.close();
  }
} finally {
  await browser?.close();
  cloud.kill('SIGTERM');
  other.close();
  await new Promise((resolve) => cloud.once('exit', resolve));
  rmSync(data, { recursive: true, force: true });
}
