// The desktop host for the printer journeys: the automation build packed with the built client plus a
// small page that exposes the printer service, driven through WebKitWebDriver on a private Xvfb
// display, and a loopback "printer" that records what each connection sent.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer, type Server, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { clientDist, repoRoot } from '../fixtures/cloud';
import { waitFor } from '../session/desktopHost';

export { waitFor };

const here = path.dirname(fileURLToPath(import.meta.url));
const clientRoot = path.resolve(here, '../..');
const buildDir = path.join(repoRoot, 'build/host-printer-e2e');
const packDir = path.join(buildDir, 'pack');
export const printerHostBinary = path.join(buildDir, 'tendora');

function onPath(program: string): boolean {
  return spawnSync('sh', ['-c', `command -v ${program}`], { stdio: 'ignore' }).status === 0;
}

/** Why the journeys cannot run here, or null when they can. */
export function hostUnavailable(): string | null {
  if (!onPath('WebKitWebDriver')) return 'WebKitWebDriver (webkit2gtk-driver) is not installed';
  if (!onPath('dbus-run-session')) return 'dbus-run-session is not installed';
  if (!process.env.DISPLAY && !onPath('xvfb-run')) return 'no DISPLAY and no xvfb-run';
  if (!existsSync(path.join(clientDist, 'index.html'))) return 'the client is not built (npx vite build)';
  return null;
}

function listFiles(dir: string, base = dir): string[] {
  if (!existsSync(dir)) return [];
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const full = path.join(dir, e.name);
    return e.isDirectory() ? listFiles(full, base) : [path.relative(base, full)];
  });
}

// Copies only what changed, so an unchanged pack keeps its file times and the host is not rebuilt.
function syncInto(target: string, sources: { dir: string; prefix: string }[]): void {
  const wanted = new Map<string, string>();
  for (const { dir, prefix } of sources)
    for (const f of listFiles(dir)) wanted.set(path.join(prefix, f), path.join(dir, f));
  for (const f of listFiles(target)) if (!wanted.has(f)) rmSync(path.join(target, f));
  for (const [rel, from] of wanted) {
    const to = path.join(target, rel);
    const bytes = readFileSync(from);
    if (existsSync(to) && readFileSync(to).equals(bytes)) continue;
    mkdirSync(path.dirname(to), { recursive: true });
    writeFileSync(to, bytes);
  }
}

function run(command: string, args: string[]): void {
  const done = spawnSync(command, args, { stdio: 'inherit' });
  if (done.status !== 0) throw new Error(`${command} ${args.join(' ')} failed`);
}

/** Builds the harness page, packs it with client/dist and builds the automation host over both. */
export async function preparePrinterHost(): Promise<void> {
  const { build } = await import('vite');
  const harnessOut = mkdtempSync(path.join(tmpdir(), 'tendora-printer-harness-'));
  try {
    await build({
      configFile: false,
      logLevel: 'error',
      root: path.join(here, 'harness'),
      base: '/printer-harness/',
      resolve: { alias: { '@': clientRoot } },
      build: { outDir: harnessOut, emptyOutDir: true },
    });
    mkdirSync(packDir, { recursive: true });
    syncInto(packDir, [
      { dir: clientDist, prefix: '' },
      { dir: harnessOut, prefix: 'printer-harness' },
    ]);
  } finally {
    rmSync(harnessOut, { recursive: true, force: true });
  }
  run('cmake', [
    '-S',
    path.join(repoRoot, 'host'),
    '-B',
    buildDir,
    '-DTENDORA_AUTOMATION=ON',
    '-DBUILD_TESTING=OFF',
    `-DTENDORA_CLIENT_DIST=${packDir}`,
  ]);
  run('cmake', ['--build', buildDir, '-j', '8', '--target', 'tendora']);
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

export interface Element {
  click(): Promise<void>;
  clear(): Promise<void>;
  type(text: string): Promise<void>;
}

export interface PrinterHostSession {
  navigate(url: string): Promise<void>;
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  /** Runs an async function body in the page; `done` is its last argument, as WebDriver passes it. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T>;
  find(xpath: string): Promise<Element>;
  /** Resolves once the XPath matches an element, which is returned. */
  waitForElement(xpath: string, timeoutMs?: number): Promise<Element>;
  resize(width: number, height: number): Promise<void>;
  screenshot(file: string): Promise<void>;
  quit(): Promise<void>;
}

export interface PrinterHost {
  start(dataDir: string): Promise<PrinterHostSession>;
  close(): Promise<void>;
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

/** One WebKitWebDriver process whose host scans the /24 of `lanIp` for printers. */
export async function startPrinterHost(lanIp: string): Promise<PrinterHost> {
  const port = await freePort();
  const scratch = mkdtempSync(path.join(tmpdir(), 'tendora-printer-host-'));
  const env = {
    ...process.env,
    HOME: scratch,
    XDG_CONFIG_HOME: path.join(scratch, 'config'),
    XDG_DATA_HOME: path.join(scratch, 'data'),
    XDG_CACHE_HOME: path.join(scratch, 'cache'),
    MESA_SHADER_CACHE_DIR: path.join(scratch, 'mesa'),
    TENDORA_TEST_LAN_IP: lanIp,
  };
  const driverCommand = ['dbus-run-session', '--', 'WebKitWebDriver', `--port=${port}`];
  const command = process.env.DISPLAY
    ? driverCommand
    : ['xvfb-run', '-a', '-s', '-screen 0 1600x1200x24', ...driverCommand];
  const driver: ChildProcess = spawn(command[0] ?? '', command.slice(1), {
    env,
    detached: true,
    stdio: 'ignore',
  });
  const base = `http://127.0.0.1:${port}`;

  async function call<T>(method: string, route: string, body?: unknown, timeoutMs = 30_000): Promise<T> {
    const res = await fetch(`${base}${route}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
    const reply = (await res.json()) as { value: T & { error?: string; message?: string } };
    if (!res.ok)
      throw new Error(`WebDriver ${route}: ${reply.value.error ?? res.status} ${reply.value.message ?? ''}`);
    return reply.value;
  }

  const deadline = Date.now() + 15_000;
  for (;;) {
    try {
      await call('GET', '/status', undefined, 1000);
      break;
    } catch (err) {
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not start: ${String(err)}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  return {
    async start(dataDir) {
      const created = await call<{ sessionId: string }>('POST', '/session', {
        capabilities: {
          alwaysMatch: {
            browserName: 'Tendora',
            'webkitgtk:browserOptions': {
              binary: printerHostBinary,
              args: ['--automation', '--data-dir', dataDir],
            },
          },
        },
      });
      const s = `/session/${created.sessionId}`;
      const element = (id: string): Element => ({
        click: async () => void (await call('POST', `${s}/element/${id}/click`, {})),
        clear: async () => void (await call('POST', `${s}/element/${id}/clear`, {})),
        type: async (text) => void (await call('POST', `${s}/element/${id}/value`, { text })),
      });
      const find = async (xpath: string): Promise<Element> => {
        const found = await call<Record<string, string>>('POST', `${s}/element`, {
          using: 'xpath',
          value: xpath,
        });
        return element(found[ELEMENT] ?? '');
      };
      return {
        navigate: async (url) => void (await call('POST', `${s}/url`, { url })),
        execute: (script, ...args) => call('POST', `${s}/execute/sync`, { script, args }),
        executeAsync: (script, ...args) => call('POST', `${s}/execute/async`, { script, args }),
        find,
        async waitForElement(xpath, timeoutMs = 15_000) {
          const until = Date.now() + timeoutMs;
          for (;;) {
            try {
              return await find(xpath);
            } catch (err) {
              if (Date.now() > until) throw new Error(`no element ${xpath}: ${String(err)}`);
              await new Promise((r) => setTimeout(r, 100));
            }
          }
        },
        resize: async (width, height) => void (await call('POST', `${s}/window/rect`, { width, height })),
        async screenshot(file) {
          const png = await call<string>('GET', `${s}/screenshot`);
          mkdirSync(path.dirname(file), { recursive: true });
          writeFileSync(file, Buffer.from(png, 'base64'));
        },
        quit: async () => void (await call('DELETE', s).catch(() => undefined)),
      };
    },
    async close() {
      if (driver.pid !== undefined && driver.exitCode === null) {
        const exited = new Promise((resolve) => driver.once('exit', resolve));
        process.kill(-driver.pid, 'SIGTERM');
        const timer = setTimeout(
          () => driver.pid !== undefined && process.kill(-driver.pid, 'SIGKILL'),
          5_000,
        );
        await exited;
        clearTimeout(timer);
      }
      rmSync(scratch, { recursive: true, force: true });
    },
  };
}

/** A raw-print listener: every connection's bytes, in order of arrival. */
export interface LoopbackPrinter {
  /** Connections that sent something (discovery probes connect and close without a byte). */
  jobs(): Buffer[];
  /** Resolves with the next job that is complete (its connection closed). */
  nextJob(timeoutMs?: number): Promise<Buffer>;
  close(): Promise<void>;
}

export async function startLoopbackPrinter(host: string, port = 9100): Promise<LoopbackPrinter> {
  const finished: Buffer[] = [];
  const waiters: ((job: Buffer) => void)[] = [];
  const sockets = new Set<Socket>();
  let taken = 0;
  const server: Server = createServer((socket) => {
    sockets.add(socket);
    const chunks: Buffer[] = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', () => undefined);
    socket.on('close', () => {
      sockets.delete(socket);
      const job = Buffer.concat(chunks);
      if (job.length === 0) return;
      finished.push(job);
      waiters.shift()?.(job);
    });
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve());
  });
  return {
    jobs: () => [...finished],
    nextJob(timeoutMs = 15_000) {
      const ready = finished[taken];
      if (ready) {
        taken += 1;
        return Promise.resolve(ready);
      }
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no print job at ${host}:${port}`)), timeoutMs);
        waiters.push((job) => {
          clearTimeout(timer);
          taken += 1;
          resolve(job);
        });
      });
    },
    close: () =>
      new Promise((resolve) => {
        for (const s of sockets) s.destroy();
        server.close(() => resolve());
      }),
  };
}
