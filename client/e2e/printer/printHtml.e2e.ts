// The print frame in a real Chromium page: the written document loads at once (an empty frame's own
// load comes first and must not be printed), printing starts, and the frame goes after the dialog.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';

const source = fileURLToPath(new URL('../../services/printer/printHtml.ts', import.meta.url));

// The module as a classic script that leaves `printHTML` on the window.
function pageScript(): string {
  const js = ts.transpileModule(readFileSync(source, 'utf8'), {
    compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ESNext },
  }).outputText;
  return `${js.replace(/^export /gm, '')}\nwindow.printHTML = printHTML;`;
}

interface Outcome {
  timers: number[];
  logs: string[];
  frames: number;
  frameText: string;
  hidden: boolean;
}

describe('printHTML in Chromium', () => {
  let tb: TestBrowser;

  beforeAll(async () => {
    tb = await openBrowser();
    await tb.page.setContent('<!doctype html><html><body><h1>Till</h1></body></html>');
    await tb.page.addScriptTag({ content: pageScript() });
  });
  afterAll(async () => {
    await tb?.close();
  });

  it('prints the written document and removes the frame 500 ms after printing ends', async () => {
    const started: Outcome = await tb.page.evaluate(() => {
      const timers: number[] = [];
      const logs: string[] = [];
      const w = window as unknown as { printHTML(html: string, env: object): void };
      w.printHTML('<!doctype html><html><body><p id="r">Receipt 1001</p></body></html>', {
        document,
        setTimeout: (fn: () => void, ms: number) => {
          timers.push(ms);
          return window.setTimeout(fn, ms);
        },
        log: (m: string, e: unknown) => logs.push(`${m}: ${String(e)}`),
      });
      const frame = document.querySelector('iframe');
      const style = frame ? getComputedStyle(frame) : null;
      return {
        timers,
        logs,
        frames: document.querySelectorAll('iframe').length,
        frameText: frame?.contentDocument?.getElementById('r')?.textContent ?? '',
        hidden:
          style?.opacity === '0' && style.width === '0px' && frame?.getAttribute('aria-hidden') === 'true',
      };
    });
    // Printing started at once: the 60-second guard is set and nothing was logged.
    expect(started).toEqual({
      timers: [60_000],
      logs: [],
      frames: 1,
      frameText: 'Receipt 1001',
      hidden: true,
    });
    expect(await tb.page.locator('h1').textContent()).toBe('Till');

    await tb.page.evaluate(() =>
      document.querySelector('iframe')?.contentWindow?.dispatchEvent(new Event('afterprint')),
    );
    expect(await tb.page.locator('iframe').count()).toBe(1);
    await expect.poll(() => tb.page.locator('iframe').count(), { timeout: 3000 }).toBe(0);
    expect(tb.offLoopback).toEqual([]);
  });
});
