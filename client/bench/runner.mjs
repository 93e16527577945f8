// Serves the built figures page on loopback, runs it in Chromium and prints each figure beside its target.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const pageDir = path.join(repo, 'build/client-bench');
const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

function line(name, value, unit, target, missed = false) {
  console.log(`${name}: ${value} ${unit}   (target: ${target})${missed ? '   misses' : ''}`);
}

// The app's initial script and style, as the host and a browser fetch them (Brotli).
function bundleFigure() {
  const dist = path.join(repo, 'client/dist');
  const html = readFileSync(path.join(dist, 'index.html'), 'utf8');
  const refs = [...html.matchAll(/(?:src|href)="(\/assets\/[^"]+\.(?:js|css))"/g)].map((m) => m[1]);
  const bytes = refs.reduce(
    (sum, ref) => sum + brotliCompressSync(readFileSync(path.join(dist, ref))).length,
    0,
  );
  line(
    'client initial script and style (Brotli)',
    (bytes / 1024).toFixed(1),
    'kB',
    'none set, reported for comparison',
  );
}

async function startCloud(pageOrigin) {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'tendora-bench-'));
  const child = spawn(
    path.join(repo, 'build/cloud/tendora-cloud'),
    ['--port', '0', '--data-dir', dataDir, '--seed', 'demo', '--allow-origin', pageOrigin],
    {
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  let listening = null;
  const { url, owner } = await new Promise((resolve, reject) => {
    child.once('error', reject);
    createInterface({ input: child.stdout }).on('line', (l) => {
      const m = /^tendora-cloud listening on (\S+)$/.exec(l);
      if (m) listening = m[1];
      const o = /^demo owner: (\S+) \/ (\S+)$/.exec(l);
      if (o && listening) resolve({ url: listening, owner: { email: o[1], password: o[2] } });
    });
    setTimeout(() => reject(new Error('local cloud did not start')), 15000);
  });
  const stop = () => (child.kill('SIGTERM'), rmSync(dataDir, { recursive: true, force: true }));
  const token = await ownerToken(url, owner).catch(() => '');
  return { url, token, stop };
}

// Signs the demo owner in through the development outbox, for figures that write to the cloud.
async function ownerToken(url, owner) {
  const call = async (route, body) => {
    const res = await fetch(`${url}/api/v1${route}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    return res.json();
  };
  const { challenge_id } = await call('/auth/login', owner);
  await call('/auth/send-login-code', { challenge_id, channel: 'email' });
  const outbox = await (await fetch(`${url}/dev/outbox`)).json();
  const code = outbox.filter((m) => m.purpose === 'login').at(-1)?.code;
  const { token } = await call('/auth/verify-login-code', { challenge_id, code });
  return token ?? '';
}

function serve(dir) {
  const server = createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, rel);
    if (!file.startsWith(dir) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

bundleFigure();
if (readdirSync(pageDir).length === 0) throw new Error('the figures page was not built');
const server = await serve(pageDir);
const { port } = server.address();
const cloud = await startCloud(`http://127.0.0.1:${port}`).catch(() => null);
const browser = await chromium.launch({
  executablePath: execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim(),
  args: [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});
try {
  const page = await browser.newPage();
  const query = `cloud=${encodeURIComponent(cloud?.url ?? '')}&token=${encodeURIComponent(cloud?.token ?? '')}`;
  await page.goto(`http://127.0.0.1:${port}/index.html?${query}`);
  await page.waitForFunction(() => window.__BENCH_RESULTS__ !== undefined, null, { timeout: 600000 });
  const results = await page.evaluate(() => window.__BENCH_RESULTS__);
  for (const r of results) {
    line(
      r.name,
      r.value === null ? `failed (${r.error})` : r.value.toFixed(r.unit === 'ms' ? 2 : 3),
      r.value === null ? '' : r.unit,
      r.target,
      r.value !== null && typeof r.limit === 'number' && r.value > r.limit,
    );
  }
} finally {
  await browser.close();
  server.close();
  cloud?.stop();
}
