// A burst typed into whatever field has focus: the field gets its old value back and the code
// goes to the scan callback, never into a quantity, a discount or an amount.
import { act, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanDiscountText } from '../till/discount';
import { listenForWedgeScans } from './useBarcodeScanner';

let now = 0;

/** Types one key as a browser would: keydown, then the character lands unless it was stopped. */
function key(field: HTMLInputElement, k: string, gap: number) {
  now += gap;
  const down = new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true });
  field.dispatchEvent(down);
  if (down.defaultPrevented || k.length !== 1 || document.activeElement !== field) return;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  setter?.call(field, field.value + k);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

/** A controlled field that filters what is typed and applies its value when editing ends. */
function Field({ filter, onApply }: { filter: (t: string) => string; onApply: (t: string) => void }) {
  const [text, setText] = useState('2');
  return (
    <input
      aria-label="field"
      value={text}
      onChange={(e) => setText(filter(e.target.value))}
      onBlur={() => onApply(text)}
    />
  );
}

const digits = (t: string) => t.replace(/\D/g, '').slice(0, 4);

afterEach(() => {
  document.body.innerHTML = '';
});

describe('a scan into a focused field', () => {
  it.each<[string, (t: string) => string, string]>([
    ['discount', cleanDiscountText, '2'],
    ['quantity', digits, '2'],
    ['search', (t) => t, '2'],
    ['cash amount', (t) => t.replace(/[^0-9.]/g, '').slice(0, 7), '2'],
  ])('%s keeps its value and the code reaches the callback', (_name, filter, kept) => {
    const onApply = vi.fn();
    const onScan = vi.fn();
    const view = render(<Field filter={filter} onApply={onApply} />);
    const field = view.getByLabelText('field') as HTMLInputElement;
    field.focus();
    const stop = listenForWedgeScans(window, onScan, () => now);
    act(() => {
      for (const c of '4006381333931') key(field, c, 10);
      key(field, 'Enter', 10);
    });
    stop();
    expect(onScan).toHaveBeenCalledWith('4006381333931');
    expect(field.value).toBe(kept);
    expect(onApply).toHaveBeenLastCalledWith(kept);
    expect(document.activeElement).not.toBe(field);
  });

  it('keeps what a person typed before the burst and drops it from the code', () => {
    const onScan = vi.fn();
    const view = render(<Field filter={(t) => t} onApply={vi.fn()} />);
    const field = view.getByLabelText('field') as HTMLInputElement;
    field.focus();
    const stop = listenForWedgeScans(window, onScan, () => now);
    act(() => {
      key(field, '5', 400);
      for (const c of '123456') key(field, c, c === '1' ? 150 : 8);
      key(field, 'Enter', 8);
    });
    stop();
    // The whole burst comes second, in case the pause was the scanner's own.
    expect(onScan).toHaveBeenCalledWith('123456', '5123456');
    expect(field.value).toBe('25');
  });

  it('leaves slow typing in the field', () => {
    const onScan = vi.fn();
    const view = render(<Field filter={(t) => t} onApply={vi.fn()} />);
    const field = view.getByLabelText('field') as HTMLInputElement;
    field.focus();
    const stop = listenForWedgeScans(window, onScan, () => now);
    act(() => {
      for (const c of '123') key(field, c, 120);
      key(field, 'Enter', 120);
    });
    stop();
    expect(onScan).not.toHaveBeenCalled();
    expect(field.value).toBe('2123');
  });
});
