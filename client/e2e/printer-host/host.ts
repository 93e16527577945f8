// The desktop host for the printer journeys: the automation build packed with the built client plus a
// small page that exposes the printer service, driven like the session journeys' host, and a loopback
// "printer" that records what each connection sent.
import { spawnSync } from 'node:child_process';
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
import { startHostDriver, waitFor, type HostDriver, type HostSession } from '../session/desktopHost';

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

export type PrinterHostSession = HostSession;
export type PrinterHost = HostDriver;

/** One WebKitWebDriver process whose host scans the /24 of `lanIp` for printers. */
export function startPrinterHost(lanIp: string): Promise<PrinterHost> {
  // A screen larger than the widest layout the journeys draw.
  return startHostDriver({
    binary: printerHostBinary,
    // Print queues: never the machine's own print system, which may hold real printers.
    env: { TENDORA_TEST_LAN_IP: lanIp, CUPS_SERVER: '/tmp/tendora-no-print-system/cups.sock' },
    screen: '1600x1200x24',
  });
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
