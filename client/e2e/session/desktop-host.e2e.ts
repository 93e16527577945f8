import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  ensureAutomationHost,
  hostUnavailable,
  SEED_OFFLINE_SESSION,
  startHostDriver,
  waitFor,
  type HostDriver,
} from './desktopHost';

const SELLER = { _id: 'a'.repeat(24), store_name: 'Duka la Mama', first_name: 'Amina' };
const READ_TOKEN = `arguments[0](localStorage.getItem('auth_token'));`;

const unavailable = hostUnavailable();
if (unavailable) console.warn(`[session] desktop host journey skipped: ${unavailable}`);

describe.skipIf(unavailable !== null)('the client in the desktop host', () => {
  let driver: HostDriver;
  let dataDir: string;

  beforeAll(async () => {
    ensureAutomationHost();
    dataDir = mkdtempSync(path.join(tmpdir(), 'tendora-host-data-'));
    driver = await startHostDriver();
  }, 300_000);
  afterAll(async () => {
    await driver?.close();
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });

  it('boots from the packed assets and restores its session after a restart', async () => {
    const first = await driver.start(dataDir);
    await first.navigate('tendora://app/');
    await waitFor(() => first.title(), 'Log in · Tendora Seller');
    expect(await first.url()).toBe('tendora://app/login');

    await first.executeAsync(SEED_OFFLINE_SESSION, SELLER, []);
    await first.navigate('tendora://app/');
    await waitFor(() => first.title(), 'Home · Tendora Seller');
    await first.quit();

    const second = await driver.start(dataDir);
    await second.navigate('tendora://app/');
    await waitFor(() => second.title(), 'Home · Tendora Seller');
    expect(await second.executeAsync<string>(READ_TOKEN)).toMatch(/^e30\./);
    await second.quit();
  });
});
