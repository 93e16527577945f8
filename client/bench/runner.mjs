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

function line(name, value, unit, target) {
  console.log(`${name}: ${value} ${unit}   (target: ${target})`);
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

async function startCloud() {
  const dataDir = mkdtempSync(path.join(tmpdir(), 'tendora-bench-'));
  const child = spawn(
    path.join(repo, 'build/cloud/tendora-cloud'),
    ['--port', '0', '--data-dir', dataDir, '--seed', 'demo'],
    {
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  const url = await new Promise((resolve, reject) => {
    child.once('error', reject);
    createInterface({ input: child.stdout }).on('line', (l) => {
      const m = /^tendora-cloud listening on (\S+)$/.exec(l);
      if (m) resolve(m[1]);
    });
    setTimeout(() => reject(new Error('local cloud did not start')), 15000);
  });
  return { url, stop: () => (child.kill('SIGTERM'), rmSync(dataDir, { recursive: true, force: true })) };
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
const cloud = await startCloud().catch(() => null);
const server = await serve(pageDir);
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
  const { port } = server.address();
  await page.goto(`http://127.0.0.1:${port}/index.html?cloud=${encodeURIComponent(cloud?.url ?? '')}`);
  await page.waitForFunction(() => window.__BENCH_RESULTS__ !== undefined, null, { timeout: 240000 });
  const results = await page.evaluate(() => window.__BENCH_RESULTS__);
  for (const r of results) {
    line(
      r.name,
      r.value === null ? `failed (${r.error})` : r.value.toFixed(r.unit === 'ms' ? 2 : 3),
      r.value === null ? '' : r.unit,
      r.target,
    );
  }
} finally {
  await browser.close();
  server.close();
  cloud?.stop();
}
