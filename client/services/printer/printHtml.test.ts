import { afterEach, describe, expect, it, vi } from 'vitest';
import { printHTML, type PrintHtmlEnv } from './printHtml';

function env(log: unknown[] = []): PrintHtmlEnv {
  return { document, setTimeout: (fn, ms) => setTimeout(fn, ms), log: (m, e) => void log.push([m, e]) };
}

async function loaded(): Promise<HTMLIFrameElement> {
  const frame = document.querySelector('iframe');
  if (!frame) throw new Error('no frame');
  await vi.waitFor(() => expect(frame.dataset.seen).toBe('1'));
  return frame;
}

function watchPrint(onPrint: (win: Window) => void = () => undefined): void {
  const original = HTMLIFrameElement.prototype.addEventListener;
  vi.spyOn(HTMLIFrameElement.prototype, 'addEventListener').mockImplementation(function (
    this: HTMLIFrameElement,
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions,
  ) {
    if (type === 'load' && typeof listener === 'function') {
      const wrapped = (ev: Event): void => {
        const win = this.contentWindow;
        if (win) win.print = () => onPrint(win);
        listener.call(this, ev);
        this.dataset.seen = '1';
      };
      return original.call(this, type, wrapped, options);
    }
    return original.call(this, type, listener, options);
  });
}

describe('printHTML', () => {
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it('prints the document from an invisible frame and removes it after printing', async () => {
    let printedText = '';
    watchPrint((win) => {
      printedText = win.document.body.textContent ?? '';
      win.dispatchEvent(new Event('afterprint'));
    });
    printHTML('<!doctype html><html><body><p>Receipt 1001</p></body></html>', env());
    const frame = document.querySelector('iframe');
    expect(frame?.getAttribute('aria-hidden')).toBe('true');
    expect(frame?.style.width).toBe('0px');
    expect(frame?.style.opacity).toBe('0');
    await loaded();
    expect(printedText).toBe('Receipt 1001');
    await vi.waitFor(() => expect(document.querySelector('iframe')).toBeNull(), { timeout: 2000 });
  });

  it('removes the frame about 60.5 s after printing starts when the dialog never reports back', async () => {
    const timers: { fn: () => void; ms: number }[] = [];
    watchPrint();
    printHTML('<p>x</p>', { ...env(), setTimeout: (fn, ms) => timers.push({ fn, ms }) });
    await loaded();
    expect(timers.map((t) => t.ms)).toEqual([60_000]);
    timers[0]?.fn();
    expect(timers.map((t) => t.ms)).toEqual([60_000, 500]);
    expect(document.querySelector('iframe')).not.toBeNull();
    timers[1]?.fn();
    expect(document.querySelector('iframe')).toBeNull();
  });

  it('logs a print that throws and still removes the frame', async () => {
    const log: unknown[] = [];
    watchPrint(() => {
      throw new Error('print blocked');
    });
    printHTML('<p>x</p>', env(log));
    await loaded();
    expect(log).toEqual([['Print failed', new Error('print blocked')]]);
    await vi.waitFor(() => expect(document.querySelector('iframe')).toBeNull(), { timeout: 2000 });
  });
});
