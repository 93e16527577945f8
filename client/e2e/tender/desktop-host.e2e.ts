// The whole road of a sale in the desktop host under Xvfb, driven through WebDriver: the real till
// (its placeholder sheet swapped for the tender sheet) packed into the host's automation build,
// against a private local cloud, printing through the host's raw TCP command to a loopback printer.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { repoRoot, startCloud, type RunningCloud } from '../fixtures/cloud';
import { hostUnavailable, startHostDriver, type HostDriver, type HostSession } from '../session/desktopHost';
import { signInByApi, type CloudSession } from '../session/helpers';
import { buildHarness, startPrinter, type LoopbackPrinter } from './helpers';

const harnessDist = path.join(repoRoot, 'build/tender-harness');
const hostDir = path.join(repoRoot, 'build/host-automation-tender');
const DRAWER_KICK = Buffer.from([0x1b, 0x70]);

function buildHost(): void {
  const run = (args: string[]) => {
    const r = spawnSync('cmake', args, { stdio: 'inherit' });
    if (r.status !== 0) throw new Error(`cmake ${args.join(' ')} failed`);
  };
  run([
    '-S',
    path.join(repoRoot, 'host'),
    '-B',
    hostDir,
    '-DTENDORA_AUTOMATION=ON',
    '-DBUILD_TESTING=OFF',
    `-DTENDORA_CLIENT_DIST=${harnessDist}`,
  ]);
  run(['--build', hostDir, '-j', '8', '--target', 'tendora']);
}

// In-page helpers, defined again after every navigation: buttons by accessible name, React inputs.
const HELPERS = `
window.__t = {
  name: (b) => (b.getAttribute('aria-label') ?? b.textContent ?? '').replace(/\\s+/g, ' ').trim(),
  find(prefix, exact) {
    return [...document.querySelectorAll('button')].find((b) => !b.disabled &&
      (exact ? this.name(b) === prefix : this.name(b).startsWith(prefix)));
  },
  click(prefix, exact) { const b = this.find(prefix, exact); if (!b) return false; b.click(); return true; },
  type(label, value) {
    const input = [...document.querySelectorAll('input')].find((i) => i.labels?.[0]?.textContent === label);
    if (!input) return false;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    return true;
  },
  // A checkbox by its label (the control itself carries no name).
  check(label) {
    const l = [...document.querySelectorAll('label')].find((x) => x.textContent.trim() === label);
    const box = l && document.getElementById(l.htmlFor);
    if (!box || box.disabled) return false;
    box.click();
    return true;
  },
  text: () => document.body.textContent,
  // A stored value of the sync layer, read as another connection would; the outbox and the tables
  // are kept one record per entry and per row, and come back as the text of the whole list.
  kv: (key) => new Promise((resolve, reject) => {
    const open = indexedDB.open('tendora');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const full = 'tendora.sync.' + key;
      const get = open.result.transaction('kv').objectStore('kv').getAll(IDBKeyRange.bound(full + '/', full + '/\\uffff'));
      get.onsuccess = () => {
        open.result.close();
        const list = '[' + get.result.join(',') + ']';
        if (key === 'outbox') resolve(get.result.length ? list : '');
        else if (key.startsWith('table.')) resolve(get.result.length ? '{"rows":' + list + '}' : '');
        else resolve('');
      };
      get.onerror = () => reject(get.error);
    };
  }),
};`;

const unavailable = hostUnavailable();
if (unavailable) console.warn(`[tender] desktop host journey skipped: ${unavailable}`);

describe.skipIf(unavailable !== null)('the road of a sale in the desktop host', () => {
  let cloud: RunningCloud;
  let session: CloudSession;
  let printer: LoopbackPrinter;
  let driver: HostDriver;
  let host: HostSession;
  const dataDir = mkdtempSync(path.join(tmpdir(), 'tendora-tender-host-'));

  async function page<T>(body: string, ...args: unknown[]): Promise<T> {
    return host.executeAsync<T>(
      `const done = arguments[arguments.length - 1]; if (!window.__t) { ${HELPERS} }
       Promise.resolve((async () => { ${body} })()).then(done, (e) => done('error: ' + e));`,
      ...args,
    );
  }
  async function until(body: string, what: string, timeoutMs = 15_000): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if ((await page<boolean>(body)) === true) return;
      await new Promise((r) => setTimeout(r, 150));
    }
    throw new Error(
      `waited ${timeoutMs} ms for ${what}; page: ${await page<string>("return location.href + ' ' + document.body.textContent.slice(-800)")}`,
    );
  }
  const click = async (name: string, exact = false) =>
    until(`return __t.click(${JSON.stringify(name)}, ${exact})`, `button ${name}`);
  const seen = (text: string | RegExp, timeoutMs?: number) =>
    until(
      typeof text === 'string'
        ? `return __t.text().includes(${JSON.stringify(text)})`
        : `return ${text.toString()}.test(__t.text())`,
      String(text),
      timeoutMs,
    );
  const pageText = () => page<string>('return __t.text()');
  const offlineMode = (on: boolean) => page(`window.tendoraHarness.setForcedOffline(${on}); return true;`);

  async function orders(): Promise<
    { _id: string; order_number?: string; offline_order_number?: string; client_uuid?: string }[]
  > {
    const res = await fetch(`${cloud.url}/api/v1/orders?limit=500`, {
      headers: { Authorization: `Bearer ${session.token}` },
    });
    return ((await res.json()) as { orders: [] }).orders;
  }

  async function ringUp(): Promise<void> {
    await click('Sell', true);
    for (const product of ['Sugar 1kg', 'Cooking Oil 1L']) {
      await click(product);
      await until(`return !!document.querySelector('[role="dialog"]')`, 'the add dialog');
      await click('Add');
      await until(`return !document.querySelector('[role="dialog"]')`, 'the add dialog to close');
    }
    await click('CHARGE');
    await seen('Take payment');
  }

  beforeAll(async () => {
    await buildHarness(harnessDist);
    buildHost();
    printer = await startPrinter();
    cloud = await startCloud({
      seed: 'demo',
      extraArgs: ['--etims-delay-ms', '300', '--payment-outcome', 'manual'],
    });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
    driver = await startHostDriver({ binary: path.join(hostDir, 'tendora') });
    host = await driver.start(dataDir);
    // The session is stored from a plain file of the app's origin, so no page of the app is open yet.
    await host.navigate('tendora://app/manifest.json');
    await page(
      `localStorage.setItem('auth_token', arguments[0]);
       localStorage.setItem('seller_data', arguments[1]);
       localStorage.setItem('pos_printer_config', arguments[2]);
       return true;`,
      session.token,
      JSON.stringify(session.seller),
      JSON.stringify({
        enabled: true,
        transport: 'lan',
        host: '127.0.0.1',
        port: printer.port,
        autoPrintOnSale: true,
        openDrawerOnCash: true,
      }),
    );
    await host.navigate(`tendora://app/pos?cloud=${encodeURIComponent(cloud.url)}`);
    await seen('Sugar 1kg', 30_000);
  }, 300_000);

  afterAll(async () => {
    await host?.quit();
    await driver?.close();
    await cloud?.stop();
    await printer?.close();
    rmSync(dataDir, { recursive: true, force: true });
  });

  it('takes cash with change and prints through the host with the drawer pulse; the sale reaches eTIMS', async () => {
    await ringUp();
    await click('Cash');
    await click('1,000', true);
    await seen('Change Ksh 425');
    await click('Confirm cash · Ksh 575', true);
    await seen('CHANGE');
    await expect.poll(() => printer.jobs.length, { timeout: 10_000 }).toBe(1);
    const job = printer.jobs[0] ?? Buffer.alloc(0);
    expect(job.includes(DRAWER_KICK)).toBe(true);
    expect(job.toString('latin1')).toContain('Cooking Oil 1L');
    await seen(/Sale TND-\d+/, 20_000);
    const number = /Sale (TND-\d+)/.exec(await pageText())?.[1] ?? '';
    expect((await orders()).filter((o) => o.order_number === number)).toHaveLength(1);
    await click('New sale', true);
    await click('Orders', true);
    await until(
      `const row = [...document.querySelectorAll('button')].find((b) => b.textContent.includes(${JSON.stringify(number)}));
       return !!row && row.textContent.includes('eTIMS ✓');`,
      'eTIMS ✓ on the sale',
      30_000,
    );
  });

  it('records a sale with the network cut as OFF- in the stored table and outbox, keeps it through a reload, and syncs it exactly once', async () => {
    await offlineMode(true);
    await ringUp();
    await click('Cash');
    await seen('Offline - the sale is saved on this device and syncs later.');
    await click('Exact', true);
    await click('Confirm cash');
    await seen("Saved on this device - it will sync and get its KRA eTIMS receipt when you're back online.");
    // The page text runs the number into the next line ("OFF-AB12CDSaved on…").
    const off = /Sale (OFF-[A-Z0-9]{6})/.exec(await pageText())?.[1] ?? '';
    expect(off).not.toBe('');
    // Sales within the same 47 s share their "OFF-" number: the sale is told apart by its key.
    const key = `const outbox = JSON.parse((await __t.kv('outbox')) || '[]');
       const entry = outbox.find((e) => e.row?.order_number === ${JSON.stringify(off)});
       const table = (await __t.kv('table.orders')) || '';
       return entry && table.includes(entry.row.client_uuid) ? entry.row.client_uuid : '';`;
    await until(
      `return !!(await (async () => { ${key} })())`,
      'the sale in the stored orders table and outbox',
    );
    const uuid = await page<string>(key);
    const delivered = async () => (await orders()).filter((o) => o.client_uuid === uuid).length;
    const queued = `const row = [...document.querySelectorAll('button')].find((b) => b.textContent.includes(${JSON.stringify(off)}));
       return !!row && row.textContent.includes('Syncing');`;
    await click('New sale', true);
    await click('Orders', true);
    await until(queued, 'the queued sale with Syncing');

    // A new page on the same storage starts from what was stored, still offline.
    await host.navigate(`tendora://app/pos?cloud=${encodeURIComponent(cloud.url)}`);
    await seen('Sugar 1kg', 20_000);
    await click('Orders', true);
    await until(queued, 'the queued sale with Syncing after the reload');
    expect(await delivered()).toBe(0);

    await offlineMode(false);
    await expect.poll(delivered, { timeout: 45_000, interval: 500 }).toBe(1);
    await until(
      `return !(await __t.kv('outbox')).includes(${JSON.stringify(uuid)})`,
      'the outbox to let go of the sale',
    );
    await new Promise((r) => setTimeout(r, 2_000));
    expect(await delivered()).toBe(1);
  });

  it('takes M-Pesa by a prompt that is paid, and a card sale through the simulated checkout', async () => {
    await ringUp();
    await click('M-Pesa');
    await until(`return __t.type('CUSTOMER PHONE', '0712345678')`, 'the phone field');
    await click('Send prompt · Ksh 584', true);
    await seen('Prompt sent to 0712345678');
    let number = /Ksh 584 · (TND-\d+)/.exec(await pageText())?.[1] ?? '';
    let id = (await orders()).find((o) => o.order_number === number)?._id ?? '';
    await fetch(`${cloud.url}/dev/payments/${id}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ status: 'paid' }),
    });
    await seen('Paid via M-Pesa - KRA eTIMS receipt is generated automatically.', 10_000);
    await click('New sale', true);

    await ringUp();
    await click('Card');
    await click('Generate QR · Ksh 592', true);
    await seen('Scan to pay by card');
    expect(await page<boolean>(`return !!document.querySelector('.tn-qr svg[width="220"]')`)).toBe(true);
    number = /(TND-\d+)/.exec(await pageText())?.[1] ?? '';
    id = (await orders()).find((o) => o.order_number === number)?._id ?? '';
    await fetch(`${cloud.url}/dev/payments/${id}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ status: 'paid' }),
    });
    await seen('Syncing now - KRA eTIMS receipt is generated automatically.', 10_000);
    await click('New sale', true);
  });

  it('refuses a B2B sale with a KRA PIN offline with its text', async () => {
    await ringUp();
    await offlineMode(true);
    await click('Cash');
    await click('Exact', true);
    await until(`return __t.check('Business sale (B2B)')`, 'the B2B checkbox');
    await until(`return __t.type('KRA PIN', 'P051234567X')`, 'the PIN field');
    await click('Confirm cash');
    await seen(
      'Business (B2B) sales with a KRA PIN need a live connection for eTIMS buyer validation. Reconnect and try again.',
    );
    await offlineMode(false);
  });
});
