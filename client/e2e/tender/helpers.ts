// Set-up of the tender journeys: the till harness (the real till with its tender sheet) served by a
// private local cloud with the demo shop, a loopback receipt printer on a free port, and browsers that
// open signed in as the owner, optionally with a fake desktop host whose print command writes the
// bytes to that printer.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer, type Server, type Socket } from 'node:net';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import type { Page } from 'playwright-core';
import { build } from 'vite';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { repoRoot, startCloud, type RunningCloud } from '../fixtures/cloud';
import { signInByApi, type CloudSession } from '../session/helpers';

const here = path.dirname(fileURLToPath(import.meta.url));
const clientRoot = path.resolve(here, '../..');
export const SHOTS_DIR = process.env.TENDORA_SHOTS_DIR ?? path.join(repoRoot, 'build/shots/tender');

export async function buildHarness(
  outDir = mkdtempSync(path.join(tmpdir(), 'tendora-tender-harness-')),
): Promise<string> {
  await build({
    configFile: false,
    root: path.join(here, 'harness'),
    publicDir: path.join(clientRoot, 'public'),
    plugins: [react()],
    resolve: { alias: { '@': clientRoot } },
    logLevel: 'error',
    build: { outDir, emptyOutDir: true, assetsDir: 'assets' },
  });
  return outDir;
}

/** A receipt printer on a loopback port: every connection's bytes, in order of arrival. */
export interface LoopbackPrinter {
  port: number;
  jobs: Buffer[];
  close(): Promise<void>;
}

export async function startPrinter(): Promise<LoopbackPrinter> {
  const jobs: Buffer[] = [];
  const sockets = new Set<Socket>();
  const server: Server = createServer((socket) => {
    sockets.add(socket);
    const parts: Buffer[] = [];
    socket.on('data', (d) => parts.push(d));
    socket.on('close', () => {
      sockets.delete(socket);
      if (parts.length) jobs.push(Buffer.concat(parts));
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    port,
    jobs,
    close: async () => {
      for (const s of sockets) s.destroy();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

/** Sends a print job to the loopback printer as the host's raw transport does. */
function writeToPrinter(port: number, bytes: number[]): Promise<void> {
  return new Promise((resolve, reject) => {
    const socket = connect({ host: '127.0.0.1', port }, () => {
      socket.end(Buffer.from(bytes), () => resolve());
    });
    socket.on('error', reject);
  });
}

export interface TenderRig {
  cloud: RunningCloud;
  session: CloudSession;
  printer: LoopbackPrinter;
  open(options?: {
    host?: boolean;
    printer?: Record<string, unknown>;
    viewport?: { width: number; height: number };
  }): Promise<TestBrowser>;
  api<T>(method: string, route: string, body?: unknown): Promise<{ status: number; body: T }>;
  close(): Promise<void>;
}

export async function startTenderRig(cloudArgs: string[] = []): Promise<TenderRig> {
  const dist = await buildHarness();
  const printer = await startPrinter();
  const cloud = await startCloud({
    seed: 'demo',
    extraArgs: ['--static-dir', dist, '--etims-delay-ms', '300', ...cloudArgs],
  });
  const browsers: TestBrowser[] = [];
  const stopAll = async () => {
    for (const tb of browsers) await tb.close().catch(() => undefined);
    await cloud.stop();
    await printer.close();
    rmSync(dist, { recursive: true, force: true });
  };
  try {
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    const session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
    const api: TenderRig['api'] = async (method, route, body) => {
      const res = await fetch(`${cloud.url}${route.startsWith('/dev/') ? '' : '/api/v1'}${route}`, {
        method,
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${session.token}` },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await res.text();
      return { status: res.status, body: (text ? JSON.parse(text) : null) as never };
    };
    return {
      cloud,
      session,
      printer,
      api,
      async open(options = {}) {
        const tb = await openBrowser({ serviceHost: cloud.url, viewport: options.viewport });
        browsers.push(tb);
        const local: Record<string, string> = {
          auth_token: session.token,
          seller_data: JSON.stringify(session.seller),
        };
        if (options.printer) local.pos_printer_config = JSON.stringify(options.printer);
        await tb.context.addInitScript((values) => {
          if (localStorage.getItem('auth_token')) return;
          for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
        }, local);
        if (options.host) {
          await tb.context.exposeBinding('__printToLoopback', (_source, port: number, bytes: number[]) =>
            writeToPrinter(port, bytes),
          );
          await tb.context.addInitScript(() => {
            const w = window as unknown as {
              tendoraHost: unknown;
              __printToLoopback(port: number, bytes: number[]): Promise<void>;
              __hostCalls: { command: string; args: Record<string, unknown> }[];
            };
            w.__hostCalls = [];
            w.tendoraHost = {
              app: { name: 'Tendora Seller', version: 'test' },
              invoke: async (command: string, args: Record<string, unknown> = {}) => {
                w.__hostCalls.push({ command, args });
                if (command === 'print_escpos')
                  await w.__printToLoopback(Number(args.port), args.bytes as number[]);
                return null;
              },
            };
          });
        }
        return tb;
      },
      close: stopAll,
    };
  } catch (err) {
    await stopAll();
    throw err;
  }
}

export async function openTill(page: Page, base: string): Promise<void> {
  await page.goto(`${base}/pos`);
  await page.getByRole('button', { name: 'Sugar 1kg' }).waitFor({ timeout: 20_000 });
}

/** Adds one unit of a product from the grid. */
export async function addProduct(page: Page, name: string): Promise<void> {
  // A card is named by its title, then its price and stock.
  const title = new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')} Ksh`);
  await page.getByRole('list', { name: 'Products' }).getByRole('button', { name: title }).click();
  await page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}

export async function shot(page: Page, name: string): Promise<void> {
  mkdirSync(SHOTS_DIR, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS_DIR, `${name}.png`) });
}

export const sheet = (page: Page) => page.getByRole('dialog', { name: 'Take payment' });
