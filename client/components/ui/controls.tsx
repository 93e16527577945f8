import { useId, type ReactNode } from 'react';
import { Checkbox as RCheckbox, RadioGroup as RRadio, Switch as RSwitch } from 'radix-ui';
import { ensureStyles } from '../theme/styles';

ensureStyles();

interface ControlText {
  label: ReactNode;
  description?: ReactNode;
}

function ControlLabel({ id, label, description }: ControlText & { id: string }) {
  return (
    <span className="td-control-text">
      <label htmlFor={id} className="td-control-label">
        {label}
      </label>
      {description ? (
        <span id={`${id}-desc`} className="td-control-desc">
          {description}
        </span>
      ) : null}
    </span>
  );
}

export interface SwitchProps extends ControlText {
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
}

export function Switch({ label, description, checked, onChange, disabled }: SwitchProps) {
  const id = useId();
  return (
    <div
      className="td-control-row"
      data-disabled={Boolean(disabled)}
      style={{ justifyContent: 'space-between' }}
    >
      <ControlLabel id={id} label={label} description={description} />
      <RSwitch.Root
        id={id}
        className="td-switch"
        checked={checked}
        onCheckedChange={onChange}
        disabled={disabled}
        aria-describedby={description ? `${id}-desc` : undefined}
      >
        <RSwitch.Thumb className="td-switch-thumb" />
      </RSwitch.Root>
    </div>
  );
}

export interface CheckboxProps extends ControlText {
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  /** Draws the row as a selectable card. */
  card?: boolean;
  /** A fuller name than the visible label, where the label alone is ambiguous (one of a grid). */
  accessibleName?: string;
}

export function Checkbox({
  label,
  description,
  checked,
  onChange,
  disabled,
  card,
  accessibleName,
}: CheckboxProps) {
  const id = useId();
  return (
    <div
      className={card ? 'td-choice' : 'td-control-row'}
      data-checked={checked}
      data-disabled={Boolean(disabled)}
      onClick={card && !disabled ? () => onChange(!checked) : undefined}
    >
      <RCheckbox.Root
        id={id}
        className="td-check"
        checked={checked}
        onCheckedChange={(v) => onChange(v === true)}
        onClick={card ? (e) => e.stopPropagation() : undefined}
        disabled={disabled}
        aria-label={accessibleName}
        aria-describedby={description ? `${id}-desc` : undefined}
      >
        <RCheckbox.Indicator aria-hidden="true">✓</RCheckbox.Indicator>
      </RCheckbox.Root>
      <span onClick={card ? (e) => e.stopPropagation() : undefined} style={{ display: 'contents' }}>
        <ControlLabel id={id} label={label} description={description} />
      </span>
    </div>
  );
}

export interface RadioOption {
  value: string;
  label: ReactNode;
  description?: ReactNode;
  disabled?: boolean;
}

export interface RadioGroupProps {
  /** Accessible name of the group. */
  label: string;
  options: readonly RadioOption[];
  value: string | null;
  onChange: (value: string) => void;
  /** Draws each option as a selectable card. */
  card?: boolean;
  columns?: 1 | 2;
  disabled?: boolean;
}

export function RadioGroup({
  label,
  options,
  value,
  onChange,
  card,
  columns = 1,
  disabled,
}: RadioGroupProps) {
  const id = useId();
  return (
    <RRadio.Root
      aria-label={label}
      className="td-choice-group"
      data-columns={columns}
      value={value ?? ''}
      onValueChange={onChange}
      disabled={disabled}
    >
      {options.map((o, i) => {
        const itemId = `${id}-${i}`;
        const checked = value === o.value;
        return (
          <div
            key={o.value}
            className={card ? 'td-choice' : 'td-control-row'}
            data-checked={checked}
            data-disabled={Boolean(disabled || o.disabled)}
            onClick={card && !disabled && !o.disabled ? () => onChange(o.value) : undefined}
          >
            <RRadio.Item
              id={itemId}
              value={o.value}
              className="td-radio"
              disabled={o.disabled}
              aria-describedby={o.description ? `${itemId}-desc` : undefined}
            >
              <RRadio.Indicator className="td-radio-dot" />
            </RRadio.Item>
            <ControlLabel id={itemId} label={o.label} description={o.description} />
          </div>
        );
      })}
    </RRadio.Root>
  );
}
