import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloud, type RunningCloud } from './fixtures/cloud';
import { openBrowser, type TestBrowser } from './fixtures/browser';

describe('first screen in a plain browser', () => {
  let cloud: RunningCloud;
  let tb: TestBrowser;

  beforeAll(async () => {
    cloud = await startCloud();
    tb = await openBrowser({ serviceHost: cloud.url });
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  it('is served by the local cloud and reaches its health endpoint', async () => {
    await tb.page.goto(cloud.url);
    await expect
      .poll(() => tb.page.getByRole('status').textContent(), { timeout: 10_000 })
      .toMatch(/^Connected to the Tendora service/);
    expect(await tb.page.title()).toBe('Tendora Seller');
    expect(tb.offLoopback).toEqual([]);
  });
});
