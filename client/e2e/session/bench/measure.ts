import { readFileSync } from 'node:fs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../../fixtures/browser';
import { clientDist, startCloud, type RunningCloud } from '../../fixtures/cloud';
import {
  ensureAutomationHost,
  SEED_OFFLINE_SESSION,
  startHostDriver,
  waitFor,
  type HostDriver,
} from '../desktopHost';

const RUNS = 5;
const FIRST_SCREEN = `arguments[0](performance.getEntriesByName('tendora:first-screen')[0]?.startTime ?? null);`;
const SELLER = { _id: 'a'.repeat(24), store_name: 'Duka la Mama' };

function figure(name: string, value: number, unit: string, target: string): void {
  console.log(`${name}: ${value} ${unit}   (target: ${target})`);
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
}

/** The files index.html loads before anything else: its entry script, preloaded modules and styles. */
function initialFiles(kind: 'script' | 'style'): string[] {
  const html = readFileSync(path.join(clientDist, 'index.html'), 'utf8');
  const pattern =
    kind === 'script'
      ? /<(?:script[^>]*\bsrc|link[^>]*rel="modulepreload"[^>]*\bhref)="([^"]+)"/g
      : /<link[^>]*rel="stylesheet"[^>]*\bhref="([^"]+)"/g;
  return [...html.matchAll(pattern)].map((m) => path.join(clientDist, m[1] ?? ''));
}

function compressedKb(files: string[], how: 'br' | 'gz'): number {
  const bytes = files.reduce((sum, file) => {
    const data = readFileSync(file);
    const packed =
      how === 'br'
        ? brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })
        : gzipSync(data, { level: 9 });
    return sum + packed.length;
  }, 0);
  return Math.round(bytes / 102.4) / 10;
}

describe('client start-up', () => {
  it('initial script and style size', () => {
    const scripts = initialFiles('script');
    const styles = initialFiles('style');
    expect(scripts.length).toBeGreaterThan(0);
    figure('client initial script (brotli)', compressedKb(scripts, 'br'), 'kB', 'at most 150 kB');
    figure('client initial script (gzip)', compressedKb(scripts, 'gz'), 'kB', 'at most 180 kB');
    figure('client initial style (brotli)', compressedKb(styles, 'br'), 'kB', 'at most 10 kB');
  });

  describe('in the desktop host', () => {
    let driver: HostDriver;
    let dataDir: string;

    beforeAll(async () => {
      ensureAutomationHost();
      dataDir = mkdtempSync(path.join(tmpdir(), 'tendora-bench-host-'));
      driver = await startHostDriver();
    }, 300_000);
    afterAll(async () => {
      await driver?.close();
      if (dataDir) rmSync(dataDir, { recursive: true, force: true });
    });

    it('navigation to the first screen', async () => {
      const host = await driver.start(dataDir);
      const measure = async (title: string) => {
        const times: number[] = [];
        for (let i = 0; i < RUNS; i++) {
          await host.navigate('tendora://app/');
          await waitFor(() => host.title(), title);
          const at = await host.executeAsync<number | null>(FIRST_SCREEN);
          if (at !== null) times.push(at);
        }
        return Math.round(median(times));
      };
      figure(
        'host: navigation to sign-in screen',
        await measure('Log in · Tendora Seller'),
        'ms',
        'at most 400 ms',
      );
      await host.executeAsync(SEED_OFFLINE_SESSION, SELLER, []);
      figure(
        'host: navigation to restored home',
        await measure('Home · Tendora Seller'),
        'ms',
        'at most 400 ms',
      );
      await host.quit();
    });
  });

  describe('in Chromium', () => {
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

    it('navigation to the first screen', async () => {
      const times: number[] = [];
      for (let i = 0; i < RUNS; i++) {
        await tb.page.goto(`${cloud.url}/`);
        await tb.page.waitForFunction(() => performance.getEntriesByName('tendora:first-screen').length > 0);
        times.push(
          await tb.page.evaluate(
            () => performance.getEntriesByName('tendora:first-screen')[0]?.startTime ?? NaN,
          ),
        );
      }
      figure(
        'chromium over the local cloud: navigation to sign-in screen',
        Math.round(median(times)),
        'ms',
        'none, for comparison',
      );
      expect(tb.offLoopback).toEqual([]);
    });
  });
});
