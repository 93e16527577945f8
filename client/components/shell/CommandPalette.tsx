// Search and jump-to, opened with Command+K or Control+K or the top bar's search field.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { useNavigate } from 'react-router-dom';
import { Spinner } from '../ui/Spinner';
import { Icon } from './icons';
import { jumpMatches, type JumpEntry } from './navModel';
import { MIN_QUERY, SEARCH_DEBOUNCE_MS, type PaletteRow, type ResultRow } from './palette';
import { ensureShellStyles } from './styles';
import { useDebouncedSearch } from './useSearch';

ensureShellStyles();

const NAVIGATE_DELAY_MS = 80;
const FOCUS_DELAY_MS = 60;

export interface CommandPaletteProps {
  visible: boolean;
  onClose: () => void;
}

interface Section {
  title: string;
  rows: PaletteRow[];
}

const targetOf = (row: PaletteRow) => row.target;
const keyOf = (row: PaletteRow) =>
  'kind' in row && row.kind !== 'nav' ? `${row.kind}:${(row as ResultRow).id}` : `nav:${row.target}`;
const detailOf = (row: PaletteRow) =>
  'subtitle' in row ? (row as JumpEntry).subtitle : (row as ResultRow).detail;

export function CommandPalette({ visible, onClose }: CommandPaletteProps) {
  // The palette keeps nothing between openings: its body mounts afresh each time.
  if (!visible) return null;
  return createPortal(<PaletteBody onClose={onClose} />, document.body);
}

function PaletteBody({ onClose }: { onClose: () => void }) {
  const navigate = useNavigate();
  const [query, setQuery] = useState('');
  const [highlight, setHighlight] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const { results, searching } = useDebouncedSearch(query, SEARCH_DEBOUNCE_MS);

  useEffect(() => {
    const timer = setTimeout(() => input.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  const long = query.trim().length >= MIN_QUERY;
  const sections = useMemo<Section[]>(
    () =>
      [
        { title: 'Jump to', rows: jumpMatches(query) },
        { title: 'Products', rows: long ? results.products : [] },
        { title: 'Orders', rows: long ? results.orders : [] },
        { title: 'Customers', rows: long ? results.customers : [] },
      ].filter((s) => s.rows.length > 0),
    [query, long, results],
  );
  const rows = sections.flatMap((s) => s.rows);
  const current = Math.min(highlight, Math.max(rows.length - 1, 0));

  const open = (row: PaletteRow | undefined) => {
    if (!row) return;
    onClose();
    setTimeout(() => void navigate(targetOf(row)), NAVIGATE_DELAY_MS);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      setHighlight(Math.min(current + 1, Math.max(rows.length - 1, 0)));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      setHighlight(Math.max(current - 1, 0));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      open(rows[current]);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    }
  };

  const nothing = long && rows.length === 0 && !searching;
  let index = -1;
  return (
    <div
      className="sh-palette-overlay td-root"
      onMouseDown={(e) => e.target === e.currentTarget && onClose()}
    >
      <div
        className="sh-palette"
        role="dialog"
        aria-modal="true"
        aria-label="Command palette"
        onKeyDown={onKeyDown}
      >
        <div className="sh-palette-input">
          <Icon name="search" />
          <input
            ref={input}
            value={query}
            onChange={(e) => {
              setQuery(e.target.value);
              setHighlight(0);
            }}
            placeholder="Search or jump to…"
            aria-label="Search or jump to"
            role="combobox"
            aria-expanded="true"
            aria-controls="sh-palette-list"
            aria-activedescendant={rows.length ? `sh-row-${current}` : undefined}
          />
          {searching ? <Spinner label="Searching" /> : null}
        </div>
        <div className="sh-palette-list" id="sh-palette-list" role="listbox" aria-label="Results">
          {sections.map((section) => (
            <div key={section.title} role="group" aria-label={section.title}>
              <div className="sh-palette-section" aria-hidden="true">
                {section.title}
              </div>
              {section.rows.map((row) => {
                index += 1;
                const i = index;
                return (
                  <button
                    key={keyOf(row)}
                    id={`sh-row-${i}`}
                    type="button"
                    role="option"
                    aria-selected={i === current}
                    className="sh-palette-row"
                    onMouseEnter={() => setHighlight(i)}
                    onClick={() => open(row)}
                  >
                    <span className="sh-palette-row-title">{row.title}</span>
                    {detailOf(row) ? <span className="sh-palette-row-detail">{detailOf(row)}</span> : null}
                  </button>
                );
              })}
            </div>
          ))}
          {nothing ? <div className="sh-palette-empty">Nothing matches “{query}”</div> : null}
        </div>
        <div className="sh-palette-foot" aria-hidden="true">
          <span>
            <kbd>↑↓</kbd>Navigate
          </span>
          <span>
            <kbd>↵</kbd>Open
          </span>
          <span>
            <kbd>esc</kbd>Close
          </span>
        </div>
      </div>
    </div>
  );
}
