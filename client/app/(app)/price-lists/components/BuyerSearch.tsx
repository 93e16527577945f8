// Finds buyers and seller accounts to target, 220 ms after the last keystroke.
import { useEffect, useState } from 'react';
import { Badge, TextField } from '../../../../components';
import { useDebounced } from '../../../../components/lists';
import { accountSearchAPI } from '../../../../services/api';
import { accountsOf, type Account } from '../../../../services/inventory';

export function BuyerSearch({
  chosen,
  onChoose,
}: {
  chosen: readonly string[];
  onChoose: (a: Account) => void;
}) {
  const [text, setText] = useState('');
  const query = useDebounced(text.trim(), 220);
  // Answers are kept with the text they were for, so a stale answer is never shown.
  const [result, setResult] = useState<{ query: string; accounts: Account[] | null }>({
    query: '',
    accounts: [],
  });

  useEffect(() => {
    if (query.length < 2) return;
    let live = true;
    accountSearchAPI.search(query, { limit: 8 }).then(
      ({ data }) => live && setResult({ query, accounts: accountsOf(data) }),
      () => live && setResult({ query, accounts: null }),
    );
    return () => {
      live = false;
    };
  }, [query]);

  const current = query.length >= 2 && result.query === query;
  const failed = current && result.accounts === null;
  const shown = current ? (result.accounts ?? []).filter((a) => !chosen.includes(a.id)) : [];
  return (
    <div>
      <TextField
        label="Specific buyers or sellers"
        type="search"
        hint="Search by name, store, email, or phone. Works across buyers (B2C) and seller accounts (B2B)."
        value={text}
        onChange={setText}
      />
      {failed ? <p className="st-hint">The search is not available right now.</p> : null}
      {shown.length > 0 ? (
        <ul className="st-picker-list" aria-label="Matching accounts">
          {shown.map((a) => (
            <li key={a.id}>
              <button
                type="button"
                className="st-picker-item"
                onClick={() => {
                  onChoose(a);
                  setText('');
                }}
              >
                <span className="st-product-text" style={{ flex: 1 }}>
                  <span>{a.display_name}</span>
                  {a.secondary ? <span className="st-sub">{a.secondary}</span> : null}
                </span>
                <Badge tone={a.account_type === 'seller' ? 'info' : 'neutral'}>
                  {a.account_type === 'seller' ? 'Seller' : 'Buyer'}
                </Badge>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
