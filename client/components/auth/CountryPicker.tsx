import { useId, useState, type KeyboardEvent } from 'react';
import { TextField } from '../ui/fields';
import { Flag } from './Flag';
import { COUNTRIES, searchCountries } from './lib/countries';
import { ensureAuthStyles } from './styles';

ensureAuthStyles();

export interface CountryPickerProps {
  value: string | null;
  onChange: (name: string) => void;
  error?: string | null;
}

/** A searchable list of the registration countries, each with its flag; the chosen name is the value. */
export function CountryPicker({ value, onChange, error }: CountryPickerProps) {
  const listId = useId();
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const matches = searchCountries(query, COUNTRIES);
  const activeIndex = Math.min(active, Math.max(matches.length - 1, 0));
  const optionId = (i: number) => `${listId}-${i}`;

  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      setActive(Math.min(activeIndex + 1, matches.length - 1));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      setActive(Math.max(activeIndex - 1, 0));
    } else if (e.key === 'Enter') {
      const choice = matches[activeIndex];
      if (choice) {
        e.preventDefault();
        onChange(choice.name);
      }
    }
  }

  return (
    <div className="td-field">
      <TextField
        label="Country"
        placeholder="Search countries..."
        value={query}
        onChange={(q) => {
          setQuery(q);
          setActive(0);
        }}
        onKeyDown={onKeyDown}
        role="combobox"
        aria-expanded="true"
        aria-controls={listId}
        aria-activedescendant={matches.length > 0 ? optionId(activeIndex) : undefined}
        autoComplete="off"
        error={error}
        hint={value ? `Selected: ${value}` : undefined}
      />
      <ul id={listId} role="listbox" aria-label="Countries" className="auth-country-list">
        {matches.map((c, i) => (
          <li
            key={c.code}
            id={optionId(i)}
            role="option"
            aria-selected={value === c.name}
            data-active={i === activeIndex && query !== ''}
            className="auth-country"
            onClick={() => onChange(c.name)}
          >
            <Flag code={c.code} />
            <span>{c.name}</span>
          </li>
        ))}
        {matches.length === 0 ? (
          <li className="auth-country" aria-disabled="true">
            No country matches “{query.trim()}”
          </li>
        ) : null}
      </ul>
    </div>
  );
}
