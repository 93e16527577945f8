// Browser suite helpers for the shell: the harness page built with the client's public folder and
// served on a loopback port (every screen path answers the page), and notifications written straight
// into a private local cloud's database, which has no endpoint that creates them.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));
const clientRoot = path.resolve(here, '../..');

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
};

export interface Harness {
  origin: string;
  close(): Promise<void>;
}

export async function startHarness(): Promise<Harness> {
  const outDir = mkdtempSync(path.join(tmpdir(), 'tendora-shell-harness-'));
  await build({
    configFile: false,
    root: path.join(here, 'harness'),
    publicDir: path.join(clientRoot, 'public'),
    plugins: [react()],
    logLevel: 'error',
    build: { outDir, emptyOutDir: true },
  });
  const index = readFileSync(path.join(outDir, 'index.html'));
  const server: Server = createServer((req, res) => {
    const pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://127.0.0.1').pathname);
    const file = path.resolve(outDir, `.${pathname === '/' ? '/index.html' : pathname}`);
    if (!file.startsWith(outDir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      res
        .writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' })
        .end(body);
    } catch {
      // Screen paths get the page; missing files stay missing.
      if (path.extname(pathname)) res.writeHead(404).end();
      else res.writeHead(200, { 'content-type': TYPES['.html'] }).end(index);
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: async () => {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

/** Makes an unread notification for the shop through the local cloud's development hook. */
export async function createNotification(
  cloudUrl: string,
  token: string,
  fields: Record<string, unknown>,
): Promise<string> {
  const res = await fetch(`${cloudUrl}/dev/notifications`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
    body: JSON.stringify(fields),
  });
  if (!res.ok) throw new Error(`the local cloud refused the notification: ${res.status} ${await res.text()}`);
  const record = (await res.json()) as { _id?: string };
  return record._id ?? '';
}
