import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import { offlineSaleEntry, readSyncStore, seedStorage, signInByApi } from './helpers';

describe('a chosen logout with sales still queued', () => {
  let cloud: RunningCloud;
  let tb: TestBrowser;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    if (!cloud.owner) throw new Error('the demo seed printed no owner login');
    const session = await signInByApi(cloud.url, cloud.owner.email, cloud.owner.password);
    tb = await openBrowser({ serviceHost: cloud.url });
    // Offline mode keeps the sale queued on the device.
    await seedStorage(
      tb.page,
      cloud.url,
      { auth_token: session.token, seller_data: JSON.stringify(session.seller) },
      { outbox: [offlineSaleEntry(1)], forced_offline: true },
    );
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  it('says how many and asks a second time before deleting them', async () => {
    const { page } = tb;
    await page.goto(`${cloud.url}/account`);
    await page.getByRole('button', { name: 'Log out' }).click();
    await page.getByRole('alertdialog', { name: 'Log out' }).getByRole('button', { name: 'Log out' }).click();
    const second = page.getByRole('alertdialog', { name: 'Sales not yet sent' });
    await second
      .getByText('1 sale recorded offline has not reached the service yet.', { exact: false })
      .waitFor();
    await second.getByRole('button', { name: 'Stay signed in' }).click();
    expect(new URL(page.url()).pathname).toBe('/account');
    expect(await readSyncStore(page, 'outbox')).toHaveLength(1);

    await page.getByRole('button', { name: 'Log out' }).click();
    await page.getByRole('alertdialog', { name: 'Log out' }).getByRole('button', { name: 'Log out' }).click();
    await page
      .getByRole('alertdialog', { name: 'Sales not yet sent' })
      .getByRole('button', { name: 'Delete and log out' })
      .click();
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 10_000 }).toBe('/login');
    expect((await readSyncStore(page, 'outbox')) ?? []).toEqual([]);
    expect(await page.evaluate(() => localStorage.getItem('auth_token'))).toBeNull();
    expect(tb.offLoopback).toEqual([]);
  });
});
