import { useEffect, useRef, type ClipboardEvent, type KeyboardEvent } from 'react';
import { ensureStyles } from '../theme/styles';
import { backspace, codeOf, enterText, isCodeComplete } from './codeEntry';

ensureStyles();

export interface CodeInputProps {
  digits: readonly string[];
  onChange: (digits: string[]) => void;
  /** Called once the last box fills, with the whole code. */
  onComplete?: (code: string) => void;
  /** Accessible name of the group of boxes. */
  label?: string;
  disabled?: boolean;
  invalid?: boolean;
  autoFocus?: boolean;
}

export function CodeInput({
  digits,
  onChange,
  onComplete,
  label = 'Verification code',
  disabled,
  invalid,
  autoFocus,
}: CodeInputProps) {
  const refs = useRef<(HTMLInputElement | null)[]>([]);

  useEffect(() => {
    if (autoFocus) refs.current[0]?.focus();
  }, [autoFocus]);

  function apply(state: { digits: string[]; focus: number }) {
    onChange(state.digits);
    refs.current[state.focus]?.focus();
    const code = codeOf(state.digits);
    if (isCodeComplete(state.digits) && code !== codeOf(digits)) onComplete?.(code);
  }

  function onKeyDown(index: number, e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'Backspace') {
      e.preventDefault();
      apply(backspace(digits, index));
    } else if (e.key === 'ArrowLeft' && index > 0) {
      e.preventDefault();
      refs.current[index - 1]?.focus();
    } else if (e.key === 'ArrowRight' && index < digits.length - 1) {
      e.preventDefault();
      refs.current[index + 1]?.focus();
    }
  }

  function onPaste(index: number, e: ClipboardEvent<HTMLInputElement>) {
    e.preventDefault();
    apply(enterText(digits, index, e.clipboardData.getData('text')));
  }

  return (
    <div className="td-code" role="group" aria-label={label} data-invalid={Boolean(invalid)}>
      {digits.map((d, i) => (
        <input
          key={i}
          ref={(el) => {
            refs.current[i] = el;
          }}
          className="td-code-box"
          data-filled={d !== ''}
          value={d}
          inputMode="numeric"
          autoComplete={i === 0 ? 'one-time-code' : 'off'}
          aria-label={`Digit ${i + 1} of ${digits.length}`}
          aria-invalid={invalid || undefined}
          disabled={disabled}
          onFocus={(e) => e.target.select()}
          onKeyDown={(e) => onKeyDown(i, e)}
          onPaste={(e) => onPaste(i, e)}
          onChange={(e) => {
            // A filled box receives its old digit plus the new one; keep only what was added.
            const raw = e.target.value;
            const added =
              d && raw.startsWith(d)
                ? raw.slice(d.length)
                : d && raw.endsWith(d)
                  ? raw.slice(0, -d.length)
                  : raw;
            apply(enterText(digits, i, added));
          }}
        />
      ))}
    </div>
  );
}
