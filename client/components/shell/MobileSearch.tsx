// The full-window search of the compact top bar: products, orders and customers, as in the palette.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useNavigate } from 'react-router-dom';
import { Spinner } from '../ui/Spinner';
import { Icon } from './icons';
import { MIN_QUERY, type ResultRow } from './palette';
import { ensureShellStyles } from './styles';
import { useDebouncedSearch } from './useSearch';

ensureShellStyles();

const DEBOUNCE_MS = 300;
const NAVIGATE_DELAY_MS = 100;

export function MobileSearch({ visible, onClose }: { visible: boolean; onClose: () => void }) {
  if (!visible) return null;
  return createPortal(<SearchBody onClose={onClose} />, document.body);
}

function SearchBody({ onClose }: { onClose: () => void }) {
  const navigate = useNavigate();
  const [query, setQuery] = useState('');
  const input = useRef<HTMLInputElement>(null);
  const { results, searching } = useDebouncedSearch(query, DEBOUNCE_MS, false);
  useEffect(() => input.current?.focus(), []);

  const open = (row: ResultRow) => {
    onClose();
    setTimeout(() => void navigate(row.target), NAVIGATE_DELAY_MS);
  };
  const sections = [
    { title: 'Products', rows: results.products },
    { title: 'Orders', rows: results.orders },
    { title: 'Customers', rows: results.customers },
  ].filter((s) => query.length >= MIN_QUERY && s.rows.length > 0);

  return (
    <div className="sh-msearch td-root" role="dialog" aria-modal="true" aria-label="Search">
      <div className="sh-palette-input">
        <Icon name="search" />
        <input
          ref={input}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          placeholder="Search products, orders, customers..."
          aria-label="Search products, orders, customers"
          onKeyDown={(e) => e.key === 'Escape' && onClose()}
        />
        {searching ? <Spinner label="Searching" /> : null}
        <button type="button" className="sh-light-btn" aria-label="Close search" onClick={onClose}>
          <Icon name="close" />
        </button>
      </div>
      <div className="sh-palette-list" style={{ flex: 1 }}>
        {query.length === 0 ? (
          <div className="sh-palette-empty">Search for products, orders, or customers</div>
        ) : null}
        {sections.map((s) => (
          <div key={s.title} role="group" aria-label={s.title}>
            <div className="sh-palette-section">{s.title}</div>
            {s.rows.map((row) => (
              <button
                key={`${row.kind}:${row.id}`}
                type="button"
                className="sh-palette-row"
                onClick={() => open(row)}
              >
                <span className="sh-palette-row-title">{row.title}</span>
                {row.detail ? <span className="sh-palette-row-detail">{row.detail}</span> : null}
              </button>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
