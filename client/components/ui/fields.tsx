import { useId, useState, type InputHTMLAttributes, type ReactNode, type Ref } from 'react';
import { ensureStyles } from '../theme/styles';
import { parseDecimal, sanitizeDecimal, sanitizePhone } from './fieldText';

ensureStyles();

interface FieldFrameProps {
  label: ReactNode;
  /** Hides the label visually; it still names the control. */
  labelHidden?: boolean;
  hint?: ReactNode;
  error?: ReactNode;
  id: string;
  children: ReactNode;
}

/** Label, control, hint and error; the control is described by the hint and the error. */
export function FieldFrame({ label, labelHidden, hint, error, id, children }: FieldFrameProps) {
  return (
    <div className="td-field">
      <label htmlFor={id} className={labelHidden ? 'td-visually-hidden' : 'td-label'}>
        {label}
      </label>
      {children}
      {hint && !error ? (
        <span id={`${id}-hint`} className="td-hint">
          {hint}
        </span>
      ) : null}
      {error ? (
        <span id={`${id}-error`} className="td-field-error" role="alert">
          {error}
        </span>
      ) : null}
    </div>
  );
}

function describedBy(id: string, hint: ReactNode, error: ReactNode): string | undefined {
  if (error) return `${id}-error`;
  if (hint) return `${id}-hint`;
  return undefined;
}

type NativeInput = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'prefix'>;

export interface TextFieldProps extends NativeInput {
  label: ReactNode;
  labelHidden?: boolean;
  value: string;
  onChange: (value: string) => void;
  hint?: ReactNode;
  error?: ReactNode;
  prefix?: ReactNode;
  suffix?: ReactNode;
  ref?: Ref<HTMLInputElement>;
}

export function TextField({
  label,
  labelHidden,
  value,
  onChange,
  hint,
  error,
  prefix,
  suffix,
  id,
  disabled,
  ...rest
}: TextFieldProps) {
  const autoId = useId();
  const inputId = id ?? autoId;
  return (
    <FieldFrame label={label} labelHidden={labelHidden} hint={hint} error={error} id={inputId}>
      <div className="td-input-wrap" data-invalid={Boolean(error)} data-disabled={Boolean(disabled)}>
        {prefix ? (
          <span className="td-affix" data-side="start" aria-hidden="true">
            {prefix}
          </span>
        ) : null}
        <input
          {...rest}
          id={inputId}
          className="td-input"
          value={value}
          disabled={disabled}
          aria-invalid={error ? true : undefined}
          aria-describedby={describedBy(inputId, hint, error)}
          onChange={(e) => onChange(e.target.value)}
        />
        {suffix}
      </div>
    </FieldFrame>
  );
}

export type PasswordFieldProps = Omit<TextFieldProps, 'type' | 'suffix'>;

export function PasswordField(props: PasswordFieldProps) {
  const [shown, setShown] = useState(false);
  return (
    <TextField
      autoComplete="current-password"
      {...props}
      type={shown ? 'text' : 'password'}
      suffix={
        <button
          type="button"
          className="td-affix-btn"
          aria-label={shown ? 'Hide password' : 'Show password'}
          aria-pressed={shown}
          onClick={() => setShown((v) => !v)}
        >
          {shown ? 'Hide' : 'Show'}
        </button>
      }
    />
  );
}

export interface NumberFieldProps extends Omit<TextFieldProps, 'value' | 'onChange' | 'type'> {
  value: number | null;
  onChange: (value: number | null) => void;
  /** Digits allowed after the decimal point; 0 for whole numbers. */
  decimals?: number;
  allowNegative?: boolean;
}

// The box keeps what the user typed ("12." while typing); the number flows out, and an outside change
// of the number replaces the text (adjusted during render, so no extra pass).
function useDecimalText(value: number | null, decimals: number) {
  const format = (v: number | null) => (v === null ? '' : v.toFixed(decimals));
  const [state, setState] = useState(() => ({ text: format(value), seen: value }));
  let text = state.text;
  if (state.seen !== value) {
    text = parseDecimal(state.text) === value ? state.text : format(value);
    setState({ text, seen: value });
  }
  const setText = (next: string) => setState({ text: next, seen: parseDecimal(next) });
  return [text, setText] as const;
}

export function NumberField({
  value,
  onChange,
  decimals = 0,
  allowNegative = false,
  ...rest
}: NumberFieldProps) {
  const [text, setText] = useDecimalText(value, decimals);
  return (
    <TextField
      inputMode={decimals > 0 ? 'decimal' : 'numeric'}
      {...rest}
      value={text}
      onChange={(raw) => {
        const clean = sanitizeDecimal(raw, decimals, allowNegative);
        setText(clean);
        onChange(parseDecimal(clean));
      }}
    />
  );
}

export interface MoneyFieldProps extends Omit<NumberFieldProps, 'decimals' | 'prefix'> {
  /** Currency code shown before the amount. */
  currency?: string;
}

export function MoneyField({ currency = 'KES', ...rest }: MoneyFieldProps) {
  return <NumberField {...rest} decimals={2} prefix={currency} />;
}

export interface PhoneFieldProps extends Omit<TextFieldProps, 'type' | 'prefix'> {
  /** Dialling code shown before the number, for example "+254"; the value stays as typed. */
  dialCode?: string;
}

export function PhoneField({ dialCode, onChange, ...rest }: PhoneFieldProps) {
  return (
    <TextField
      autoComplete="tel"
      inputMode="tel"
      {...rest}
      type="tel"
      prefix={dialCode}
      onChange={(raw) => onChange(sanitizePhone(raw))}
    />
  );
}
