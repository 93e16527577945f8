// Drives the desktop host's automation build through WebKitWebDriver, on a private Xvfb display and
// session bus, with a minimal WebDriver client (a handful of commands are all the journeys need).
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { clientDist, repoRoot } from '../fixtures/cloud';

export const hostBuildDir =
  process.env.TENDORA_HOST_AUTOMATION_DIR ?? path.join(repoRoot, 'build/host-automation');
export const hostBinary = path.join(hostBuildDir, 'tendora');

/** Builds the automation variant of the host over the current client/dist when it is missing or older. */
export function ensureAutomationHost(): void {
  const dist = path.join(clientDist, 'index.html');
  if (existsSync(hostBinary) && statSync(hostBinary).mtimeMs >= statSync(dist).mtimeMs) return;
  const configure = spawnSync(
    'cmake',
    ['-S', path.join(repoRoot, 'host'), '-B', hostBuildDir, '-DTENDORA_AUTOMATION=ON', '-DBUILD_TESTING=OFF'],
    { stdio: 'inherit' },
  );
  if (configure.status !== 0) throw new Error('the automation host did not configure');
  const build = spawnSync('cmake', ['--build', hostBuildDir, '-j', '8', '--target', 'tendora'], {
    stdio: 'inherit',
  });
  if (build.status !== 0) throw new Error('the automation host did not build');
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

export interface HostSession {
  navigate(url: string): Promise<void>;
  title(): Promise<string>;
  url(): Promise<string>;
  /** Runs an async function body in the page; `done` is its last argument, as WebDriver passes it. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T>;
  /** Ends the session, which quits the host. */
  quit(): Promise<void>;
}

export interface HostDriver {
  start(dataDir: string): Promise<HostSession>;
  close(): Promise<void>;
}

export async function startHostDriver(): Promise<HostDriver> {
  const port = await freePort();
  const scratch = mkdtempSync(path.join(tmpdir(), 'tendora-host-e2e-'));
  const env = {
    ...process.env,
    HOME: scratch,
    XDG_CONFIG_HOME: path.join(scratch, 'config'),
    XDG_DATA_HOME: path.join(scratch, 'data'),
    XDG_CACHE_HOME: path.join(scratch, 'cache'),
    MESA_SHADER_CACHE_DIR: path.join(scratch, 'mesa'),
  };
  const command = process.env.DISPLAY
    ? ['dbus-run-session', '--', 'WebKitWebDriver', `--port=${port}`]
    : ['xvfb-run', '-a', 'dbus-run-session', '--', 'WebKitWebDriver', `--port=${port}`];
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
            'webkitgtk:browserOptions': { binary: hostBinary, args: ['--automation', '--data-dir', dataDir] },
          },
        },
      });
      const s = `/session/${created.sessionId}`;
      return {
        navigate: async (url) => void (await call('POST', `${s}/url`, { url })),
        title: () => call<string>('GET', `${s}/title`),
        url: () => call<string>('GET', `${s}/url`),
        executeAsync: (script, ...args) => call('POST', `${s}/execute/async`, { script, args }),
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

/** Polls until `read` gives `want`, or fails after the time-out with the last value seen. */
export async function waitFor<T>(read: () => Promise<T>, want: T, timeoutMs = 15_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  let last: T | undefined;
  while (Date.now() < deadline) {
    last = await read();
    if (last === want) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`waited ${timeoutMs} ms for ${String(want)}, last saw ${String(last)}`);
}
