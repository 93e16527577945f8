import { TextField } from '../ui/fields';

export interface CalendarDateFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  min?: string | null;
  max?: string | null;
  disabled?: boolean;
  hint?: string;
  error?: string | null;
}

/** A calendar date (YYYY-MM-DD) with an optional earliest and latest day. */
export function CalendarDateField({
  label,
  value,
  onChange,
  min,
  max,
  disabled,
  hint,
  error,
}: CalendarDateFieldProps) {
  return (
    <TextField
      type="date"
      label={label}
      value={value}
      onChange={onChange}
      min={min ?? undefined}
      max={max ?? undefined}
      disabled={disabled}
      hint={hint}
      error={error ?? undefined}
    />
  );
}
