// Browser suite helpers for the scanner: the harness page built with the app's packed assets and
// served on a loopback port, camera videos made from barcodes, and Chromium with a fake camera.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { build } from 'vite';
import { prepareZXingModule, writeBarcode, type WriterOptions } from 'zxing-wasm/writer';

const here = path.dirname(fileURLToPath(import.meta.url));
const clientRoot = path.resolve(here, '../..');

export interface Harness {
  url: string;
  /** Paths the page asked the harness server for. */
  requested: string[];
  close(): Promise<void>;
}

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.wav': 'audio/wav',
  '.json': 'application/json',
};

/** Builds the harness page with the client's public folder and serves it on 127.0.0.1. */
export async function startHarness(): Promise<Harness> {
  const outDir = mkdtempSync(path.join(tmpdir(), 'tendora-scanner-harness-'));
  await build({
    configFile: false,
    root: path.join(here, 'harness'),
    publicDir: path.join(clientRoot, 'public'),
    plugins: [react()],
    resolve: { alias: { '@': clientRoot } },
    logLevel: 'error',
    build: { outDir, emptyOutDir: true },
  });
  const requested: string[] = [];
  const server: Server = createServer((req, res) => {
    const pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://127.0.0.1').pathname);
    requested.push(pathname);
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
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    requested,
    close: async () => {
      await new Promise<void>((resolve) => server.close(() => resolve()));
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}

let writerReady: Promise<unknown> | null = null;

function writer() {
  const wasm = readFileSync(path.join(clientRoot, 'node_modules/zxing-wasm/dist/writer/zxing_writer.wasm'));
  writerReady ??= prepareZXingModule({
    overrides: {
      wasmBinary: wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength),
      locateFile: (file: string) => file,
    },
    fireImmediately: true,
  });
  return writerReady;
}

/**
 * A short grey video (YUV 4:2:0, as Chromium's fake camera reads it) showing one barcode on a white
 * card in the middle of a darker scene. Returns the file's path.
 */
export async function barcodeVideo(
  dir: string,
  text: string,
  format: WriterOptions['format'],
): Promise<string> {
  await writer();
  const { symbol, error } = await writeBarcode(text, { format });
  if (error) throw new Error(`could not draw ${text}: ${error}`);
  const width = 1280;
  const height = 720;
  // Linear codes come as one row of modules, stretched here into bars; matrix codes as a square.
  const linear = format !== 'QRCode';
  const scaleX = linear ? 4 : 12;
  const rows = linear ? 160 : symbol.height * scaleX;
  const codeW = symbol.width * scaleX;
  const quiet = 48;
  const x0 = Math.round((width - codeW) / 2);
  const y0 = Math.round((height - rows) / 2);
  const y = new Uint8Array(width * height).fill(90);
  for (let row = y0 - quiet; row < y0 + rows + quiet; row++) {
    for (let col = x0 - quiet; col < x0 + codeW + quiet; col++) {
      const inCode = row >= y0 && row < y0 + rows && col >= x0 && col < x0 + codeW;
      let white = true;
      if (inCode) {
        const mx = Math.floor((col - x0) / scaleX);
        const my = linear ? 0 : Math.floor((row - y0) / scaleX);
        white = (symbol.data[my * symbol.width + mx] ?? 255) > 127;
      }
      y[row * width + col] = white ? 235 : 16;
    }
  }
  const chroma = new Uint8Array((width / 2) * (height / 2) * 2).fill(128);
  const header = Buffer.from(`YUV4MPEG2 W${width} H${height} F10:1 Ip A1:1 C420jpeg\n`);
  const frame = Buffer.concat([Buffer.from('FRAME\n'), y, chroma]);
  const file = path.join(dir, `${format}-${text.replace(/\W+/g, '_')}.y4m`);
  writeFileSync(file, Buffer.concat([header, frame, frame, frame, frame, frame]));
  return file;
}

const LOOPBACK = /^(127(?:\.\d{1,3}){3}|localhost|\[::1\])$/;

export interface CameraBrowser {
  browser: Browser;
  context: BrowserContext;
  page: Page;
  offLoopback: string[];
  close(): Promise<void>;
}

function chromiumPath(): string {
  if (process.env.CHROMIUM_PATH) return process.env.CHROMIUM_PATH;
  return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();
}

/**
 * Debian's Chromium, headless, with a fake camera playing `video` (or no camera permission when
 * `camera` is "denied"), every request that leaves loopback refused and recorded.
 */
export async function openCameraBrowser(options: {
  video?: string;
  camera: 'granted' | 'denied';
}): Promise<CameraBrowser> {
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--use-fake-device-for-media-stream',
  ];
  if (options.video) args.push(`--use-file-for-fake-video-capture=${options.video}`);
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  if (options.camera === 'granted') await context.grantPermissions(['camera']);
  const offLoopback: string[] = [];
  await context.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.protocol === 'data:' || url.protocol === 'blob:' || LOOPBACK.test(url.hostname)) {
      await route.continue();
    } else {
      offLoopback.push(url.href);
      await route.abort('blockedbyclient');
    }
  });
  const page = await context.newPage();
  return { browser, context, page, offLoopback, close: () => browser.close() };
}
