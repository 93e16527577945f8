import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CodeInput } from './CodeInput';
import { emptyCode } from './codeEntry';

function Harness({ onComplete }: { onComplete: (code: string) => void }) {
  const [digits, setDigits] = useState(emptyCode);
  return <CodeInput digits={digits} onChange={setDigits} onComplete={onComplete} />;
}

const box = (n: number) => screen.getByRole('textbox', { name: `Digit ${n} of 6` }) as HTMLInputElement;
const values = () => [1, 2, 3, 4, 5, 6].map((n) => box(n).value).join(',');
const paste = (el: HTMLElement, text: string) =>
  fireEvent.paste(el, { clipboardData: { getData: () => text } });

afterEach(cleanup);

describe('CodeInput', () => {
  it('fills every box from a pasted code and verifies once', () => {
    const onComplete = vi.fn();
    render(<Harness onComplete={onComplete} />);
    paste(box(1), '123456');
    expect(values()).toBe('1,2,3,4,5,6');
    expect(onComplete).toHaveBeenCalledTimes(1);
    expect(onComplete).toHaveBeenCalledWith('123456');
  });

  it('fills from the current box when fewer digits are pasted', () => {
    const onComplete = vi.fn();
    render(<Harness onComplete={onComplete} />);
    paste(box(4), '12');
    expect(values()).toBe(',,,1,2,');
    expect(document.activeElement).toBe(box(6));
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('moves on with each typed digit and back with Backspace in an empty box', () => {
    const onComplete = vi.fn();
    render(<Harness onComplete={onComplete} />);
    fireEvent.change(box(1), { target: { value: '7' } });
    expect(document.activeElement).toBe(box(2));
    fireEvent.change(box(2), { target: { value: 'x' } });
    expect(values()).toBe('7,,,,,');
    fireEvent.keyDown(box(2), { key: 'Backspace' });
    expect(values()).toBe(',,,,,');
    expect(document.activeElement).toBe(box(1));
    for (const [i, d] of ['4', '8', '1', '5', '1', '6'].entries())
      fireEvent.change(box(i + 1), { target: { value: d } });
    expect(onComplete).toHaveBeenCalledWith('481516');
  });
});
