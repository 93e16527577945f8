// Drives the desktop host's automation build through WebKitWebDriver, on a private Xvfb display and
// session bus, with a minimal WebDriver client (a handful of commands are all the journeys need).
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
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

function onPath(program: string): boolean {
  return spawnSync('sh', ['-c', `command -v ${program}`], { stdio: 'ignore' }).status === 0;
}

/** Why the desktop host cannot be driven here, or null when it can. */
export function hostUnavailable(): string | null {
  if (!onPath('WebKitWebDriver')) return 'WebKitWebDriver (webkit2gtk-driver) is not installed';
  if (!onPath('dbus-run-session')) return 'dbus-run-session is not installed';
  if (!process.env.DISPLAY && !onPath('xvfb-run')) return 'no DISPLAY and no xvfb-run';
  return null;
}

export async function freePort(): Promise<number> {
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

export interface HostElement {
  click(): Promise<void>;
  clear(): Promise<void>;
  type(text: string): Promise<void>;
}

export interface HostSession {
  navigate(url: string): Promise<void>;
  title(): Promise<string>;
  url(): Promise<string>;
  execute<T>(script: string, ...args: unknown[]): Promise<T>;
  /** Runs an async function body in the page; `done` is its last argument, as WebDriver passes it. */
  executeAsync<T>(script: string, ...args: unknown[]): Promise<T>;
  find(xpath: string): Promise<HostElement>;
  /** Resolves once the XPath matches an element, which is returned. */
  waitForElement(xpath: string, timeoutMs?: number): Promise<HostElement>;
  resize(width: number, height: number): Promise<void>;
  /** Writes a viewport screenshot as PNG. */
  screenshot(file: string): Promise<void>;
  /** Ends the session, which quits the host. */
  quit(): Promise<void>;
}

export interface HostDriver {
  start(dataDir: string): Promise<HostSession>;
  close(): Promise<void>;
}

export interface HostDriverOptions {
  /** The host each session starts: the automation build by default. */
  binary?: string;
  /** More environment for the driver and so for the hosts it starts. */
  env?: Record<string, string>;
  /** Xvfb's screen, when the driver needs a display of its own (xvfb-run's default otherwise). */
  screen?: string;
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export async function startHostDriver(options: HostDriverOptions = {}): Promise<HostDriver> {
  const binary = options.binary ?? hostBinary;
  const port = await freePort();
  const scratch = mkdtempSync(path.join(tmpdir(), 'tendora-host-e2e-'));
  const env = {
    ...process.env,
    HOME: scratch,
    XDG_CONFIG_HOME: path.join(scratch, 'config'),
    XDG_DATA_HOME: path.join(scratch, 'data'),
    XDG_CACHE_HOME: path.join(scratch, 'cache'),
    MESA_SHADER_CACHE_DIR: path.join(scratch, 'mesa'),
    ...options.env,
  };
  const driverCommand = ['dbus-run-session', '--', 'WebKitWebDriver', `--port=${port}`];
  const xvfb = options.screen ? ['xvfb-run', '-a', '-s', `-screen 0 ${options.screen}`] : ['xvfb-run', '-a'];
  const command = process.env.DISPLAY ? driverCommand : [...xvfb, ...driverCommand];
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
            'webkitgtk:browserOptions': { binary, args: ['--automation', '--data-dir', dataDir] },
          },
        },
      });
      const s = `/session/${created.sessionId}`;
      const element = (id: string): HostElement => ({
        click: async () => void (await call('POST', `${s}/element/${id}/click`, {})),
        clear: async () => void (await call('POST', `${s}/element/${id}/clear`, {})),
        type: async (text) => void (await call('POST', `${s}/element/${id}/value`, { text })),
      });
      const find = async (xpath: string): Promise<HostElement> => {
        const found = await call<Record<string, string>>('POST', `${s}/element`, {
          using: 'xpath',
          value: xpath,
        });
        return element(found[ELEMENT] ?? '');
      };
      return {
        navigate: async (url) => void (await call('POST', `${s}/url`, { url })),
        title: () => call<string>('GET', `${s}/title`),
        url: () => call<string>('GET', `${s}/url`),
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

/**
 * For `executeAsync(SEED_OFFLINE_SESSION, seller, forgetKeys)`: a signed-in session for `seller` with
 * offline mode on, so the restored session opens from the cached seller record without the network;
 * the local-storage keys in `forgetKeys` are removed.
 */
export const SEED_OFFLINE_SESSION = `
  const [seller, forget, done] = arguments;
  const claims = btoa(JSON.stringify({ exp: Math.floor(Date.now() / 1000) + 3600 })).replace(/=+$/, '');
  localStorage.setItem('auth_token', 'e30.' + claims + '.sig');
  localStorage.setItem('seller_data', JSON.stringify(seller));
  for (const key of forget) localStorage.removeItem(key);
  const open = indexedDB.open('tendora', 1);
  open.onupgradeneeded = () => open.result.createObjectStore('kv');
  open.onsuccess = () => {
    const tx = open.result.transaction('kv', 'readwrite');
    tx.objectStore('kv').put('true', 'tendora.sync.forced_offline');
    tx.oncomplete = () => done(true);
  };
`;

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
