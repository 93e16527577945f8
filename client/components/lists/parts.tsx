// Small pieces of a list screen's toolbar.
import { TextField } from '../ui/fields';
import { ensureListStyles } from './styles';

ensureListStyles();

/** The list's search box; its label is also its placeholder. */
export function ListSearch({
  label,
  value,
  onChange,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <TextField
      label={label}
      labelHidden
      placeholder={label}
      type="search"
      value={value}
      onChange={onChange}
    />
  );
}

/** Said above rows that come from this device's copy because the service could not answer. */
export function SavedOnDevice({ children }: { children: string }) {
  return (
    <p className="ls-saved" role="status">
      {children}
    </p>
  );
}
