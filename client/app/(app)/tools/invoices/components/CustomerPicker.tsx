// "Pick a customer": the shop's customers, searched as the user types; a newer search wins.
import { useEffect, useRef, useState } from 'react';
import { Dialog, SkeletonText, TextField } from '../../../../../components';
import { searchCustomers, type PickedCustomer } from '../../../../../services/invoices';

const SEARCH_DELAY_MS = 250;

export function CustomerPicker({
  open,
  onOpenChange,
  onPick,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onPick: (customer: PickedCustomer) => void;
}) {
  const [query, setQuery] = useState('');
  const [results, setResults] = useState<PickedCustomer[] | null>(null);
  const [failed, setFailed] = useState(false);
  const generation = useRef(0);

  useEffect(() => {
    if (!open) return;
    const mine = ++generation.current;
    const q = query.trim();
    const run = () =>
      searchCustomers(q).then(
        (found) => {
          if (mine !== generation.current) return;
          setResults(found);
          setFailed(false);
        },
        (err: unknown) => {
          if (mine !== generation.current) return;
          console.warn('[invoices] Searching customers failed', err);
          setFailed(true);
        },
      );
    if (!q) {
      void run();
      return;
    }
    const timer = setTimeout(() => void run(), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, query]);

  let list;
  if (failed && results === null) list = <p role="alert">Couldn't load your customers. Try again.</p>;
  else if (results === null) list = <SkeletonText lines={3} />;
  else if (results.length === 0)
    list = (
      <div className="iv-section">
        <p style={{ margin: 0 }}>
          {query.trim() ? 'No customers match your search.' : "You don't have any customers yet."}
        </p>
        <p className="iv-muted iv-small" style={{ margin: 0 }}>
          Close and type new customer details on the invoice — we&apos;ll add them to your customer list on
          save.
        </p>
      </div>
    );
  else
    list = (
      <ul className="iv-picks" aria-label="Customers">
        {results.map((c) => (
          <li key={c._id}>
            <button type="button" className="iv-pick" onClick={() => onPick(c)}>
              <strong>{c.name}</strong>
              <span className="iv-muted iv-small">
                {[c.email, c.phone, c.kra_pin].filter(Boolean).join(' · ') || '—'}
              </span>
            </button>
          </li>
        ))}
      </ul>
    );

  return (
    <Dialog open={open} onOpenChange={onOpenChange} title="Pick a customer">
      <div className="iv-section">
        <TextField
          label="Search customers"
          labelHidden
          type="search"
          placeholder="Name, email, phone or KRA PIN…"
          value={query}
          onChange={setQuery}
          autoFocus
        />
        {list}
      </div>
    </Dialog>
  );
}
