import { act, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { listenForWedgeScans, useBarcodeScanner } from './useBarcodeScanner';

let now = 0;
const clock = () => now;

function press(key: string, target: EventTarget = document.activeElement ?? document.body, gap = 10) {
  now += gap;
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
}

function typeCode(code: string, gap: number, target?: EventTarget) {
  for (const c of code) press(c, target, gap);
}

function formWithInput() {
  const form = document.createElement('form');
  const input = document.createElement('input');
  form.append(input);
  document.body.append(form);
  input.focus();
  const seen: string[] = [];
  form.addEventListener('keydown', (e) => seen.push(e.key));
  return { form, input, seen };
}

afterEach(() => {
  document.body.innerHTML = '';
});

describe('listenForWedgeScans', () => {
  it('reports a fast scan, stops its Enter and takes focus from the field', () => {
    const { input, seen } = formWithInput();
    const onScan = vi.fn();
    const stop = listenForWedgeScans(window, onScan, clock);
    typeCode('4006381333931', 10, input);
    const enter = press('Enter', input);
    stop();

    expect(onScan).toHaveBeenCalledTimes(1);
    expect(onScan).toHaveBeenCalledWith('4006381333931');
    expect(enter.defaultPrevented).toBe(true);
    // The characters still reach the field's handlers; only the terminator is held back.
    expect(seen).toEqual([...'4006381333931']);
    expect(document.activeElement).not.toBe(input);
  });

  it('passes slow typing through untouched', () => {
    const { input, seen } = formWithInput();
    const onScan = vi.fn();
    const stop = listenForWedgeScans(window, onScan, clock);
    typeCode('4006381333931', 120, input);
    const enter = press('Enter', input, 120);
    stop();

    expect(onScan).not.toHaveBeenCalled();
    expect(enter.defaultPrevented).toBe(false);
    expect(seen.at(-1)).toBe('Enter');
    expect(document.activeElement).toBe(input);
  });

  it('runs ahead of handlers registered on the window earlier', () => {
    const earlier = vi.fn();
    window.addEventListener('keydown', earlier);
    const stop = listenForWedgeScans(window, vi.fn(), clock);
    typeCode('ABC', 5);
    press('Tab', document.body, 5);
    stop();
    window.removeEventListener('keydown', earlier);
    expect(earlier.mock.calls.map(([e]) => (e as KeyboardEvent).key)).toEqual(['A', 'B', 'C']);
  });
});

function Scanner({ enabled, onScan }: { enabled: boolean; onScan: (code: string) => void }) {
  useBarcodeScanner(enabled, onScan);
  return null;
}

describe('useBarcodeScanner', () => {
  it('uses the latest callback and stops when disabled', () => {
    vi.spyOn(performance, 'now').mockImplementation(() => now);
    const first = vi.fn();
    const second = vi.fn();
    const view = render(<Scanner enabled onScan={first} />);
    view.rerender(<Scanner enabled onScan={second} />);
    act(() => {
      typeCode('12345', 5);
      press('Enter', document.body, 5);
    });
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith('12345');

    view.rerender(<Scanner enabled={false} onScan={second} />);
    act(() => {
      typeCode('67890', 5);
      press('Enter', document.body, 5);
    });
    expect(second).toHaveBeenCalledTimes(1);

    // Enabling again starts with an empty buffer: keys typed while off do not count.
    act(() => typeCode('12', 5));
    view.rerender(<Scanner enabled onScan={second} />);
    act(() => {
      typeCode('3', 5);
      press('Enter', document.body, 5);
    });
    expect(second).toHaveBeenCalledTimes(1);
    view.unmount();
  });
});
