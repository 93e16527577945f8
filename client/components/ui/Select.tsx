import { useId, type ReactNode } from 'react';
import { Select as RSelect } from 'radix-ui';
import { ensureStyles } from '../theme/styles';
import { FieldFrame } from './fields';

ensureStyles();

export interface SelectOption {
  value: string;
  label: string;
  disabled?: boolean;
}

export interface SelectProps {
  label: ReactNode;
  labelHidden?: boolean;
  options: readonly SelectOption[];
  value: string | null;
  onChange: (value: string) => void;
  placeholder?: string;
  hint?: ReactNode;
  error?: ReactNode;
  disabled?: boolean;
}

export function Select({
  label,
  labelHidden,
  options,
  value,
  onChange,
  placeholder,
  hint,
  error,
  disabled,
}: SelectProps) {
  const id = useId();
  return (
    <FieldFrame label={label} labelHidden={labelHidden} hint={hint} error={error} id={id}>
      <RSelect.Root value={value ?? ''} onValueChange={onChange} disabled={disabled}>
        <RSelect.Trigger
          id={id}
          className="td-select-trigger"
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? `${id}-error` : hint ? `${id}-hint` : undefined}
        >
          <RSelect.Value placeholder={placeholder} />
          <RSelect.Icon aria-hidden="true">▾</RSelect.Icon>
        </RSelect.Trigger>
        <RSelect.Portal>
          <RSelect.Content className="td-popover td-root" position="popper" sideOffset={4}>
            <RSelect.Viewport>
              {options.map((o) => (
                <RSelect.Item key={o.value} value={o.value} disabled={o.disabled} className="td-select-item">
                  <RSelect.ItemText>{o.label}</RSelect.ItemText>
                </RSelect.Item>
              ))}
            </RSelect.Viewport>
          </RSelect.Content>
        </RSelect.Portal>
      </RSelect.Root>
    </FieldFrame>
  );
}
