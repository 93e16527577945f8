import { execFileSync } from 'node:child_process';
import { X509Certificate, createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { get } from 'node:https';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { axeFindings } from '../a11y/axe';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { paste } from './helpers';

// A till whose pages come from one cloud is pointed at the shop's own server over https: a second cloud
// with a throw-away self-signed certificate that only this browser trusts (by its key).

let certDir: string;
let ca: Buffer;
let page: RunningCloud;
let shop: RunningCloud;
let tb: TestBrowser;

function httpsJson(url: string): Promise<unknown> {
  return new Promise((resolve, reject) => {
    get(url, { ca }, (res) => {
      let text = '';
      res.on('data', (chunk: Buffer) => (text += chunk.toString()));
      res.on('end', () => resolve(JSON.parse(text)));
    }).on('error', reject);
  });
}

async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  await new Promise((resolve) => server.close(resolve));
  return port;
}

beforeAll(async () => {
  certDir = mkdtempSync(path.join(tmpdir(), 'tendora-cert-'));
  const cert = path.join(certDir, 'cert.pem');
  const key = path.join(certDir, 'key.pem');
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:P-256',
      '-nodes',
      '-days',
      '1',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-keyout',
      key,
      '-out',
      cert,
    ],
    { stdio: 'ignore' },
  );
  ca = readFileSync(cert);
  const spki = createHash('sha256')
    .update(new X509Certificate(ca).publicKey.export({ type: 'spki', format: 'der' }))
    .digest('base64');
  page = await startCloud();
  shop = await startCloud({
    seed: 'demo',
    extraArgs: ['--tls-cert', cert, '--tls-key', key, '--allow-origin', page.url],
  });
  tb = await openBrowser({ args: [`--ignore-certificate-errors-spki-list=${spki}`] });
});

afterAll(async () => {
  await tb?.close();
  await shop?.stop();
  await page?.stop();
  rmSync(certDir, { recursive: true, force: true });
});

it('a till switched to the shop server over https signs in and syncs there; a dead address changes nothing', async () => {
  expect(shop.url).toMatch(/^https:\/\/127\.0\.0\.1:\d+$/);
  const p = tb.page;
  const asked: string[] = [];
  p.on('request', (r) => asked.push(r.url()));
  let streamed = '';
  p.on('response', (r) => {
    if (r.url().startsWith(`${shop.url}/api/v1/sync/stream`))
      streamed = `${r.status()} ${r.headers()['content-type'] ?? ''}`;
  });
  await p.goto(`${page.url}/login`);
  await p.getByText('Advanced: server address').click();
  const field = p.getByRole('textbox', { name: 'Server address' });
  expect(await field.inputValue()).toBe(page.url);

  const dead = `https://127.0.0.1:${await closedPort()}`;
  await field.fill(dead);
  await p.getByRole('button', { name: 'Check and use this server' }).click();
  await expect
    .poll(() => p.getByRole('alert').textContent())
    .toBe(`Can't reach a server at ${dead}. Check the address and that the server is running.`);
  expect(await p.evaluate(() => localStorage.getItem('tendora.server_address'))).toBeNull();

  await field.fill(shop.url);
  await p.getByRole('button', { name: 'Check and use this server' }).click();
  await expect
    .poll(() => p.getByText(`This till now uses the server at ${shop.url}.`).isVisible())
    .toBe(true);
  await p.screenshot({ path: path.join(tmpdir(), 'tendora-server-address.png') });
  expect(await axeFindings(p)).toEqual([]);
  expect(await p.evaluate(() => localStorage.getItem('tendora.server_address'))).toBe(shop.url);

  // The shop server's own owner signs in; the code comes from that server's outbox.
  const owner = shop.owner ?? { email: '', password: '' };
  await p.getByRole('textbox', { name: 'Email' }).fill(owner.email);
  await p.getByRole('button', { name: 'Continue' }).click();
  await p.getByLabel('Password', { exact: true }).fill(owner.password);
  await p.getByRole('button', { name: 'Sign In' }).click();
  await p.getByRole('button', { name: 'Send code' }).click();
  await expect.poll(() => p.getByRole('heading', { name: 'Enter your login code' }).isVisible()).toBe(true);
  const rows = (await httpsJson(`${shop.url}/dev/outbox`)) as {
    recipient: string;
    purpose: string;
    code: string;
  }[];
  const code = rows.filter((r) => r.recipient === owner.email && r.purpose === 'login').at(-1)?.code ?? '';
  await p.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
  await paste(p, code);
  await expect.poll(() => new URL(p.url()).pathname, { timeout: 15_000 }).toBe('/');
  await expect.poll(() => asked.some((u) => u.startsWith(`${shop.url}/api/v1/sync/pull`))).toBe(true);
  // The change stream holds open over TLS too.
  await expect.poll(() => streamed).toMatch(/^200 text\/event-stream/);
  // Nothing of the session went to the cloud that served the pages.
  expect(asked.filter((u) => u.startsWith(`${page.url}/api/`))).toEqual([]);
  expect(tb.offLoopback).toEqual([]);
});
