// Picks a product held at the origin; what the origin does not hold is shown but cannot be chosen.
import { useEffect, useState } from 'react';
import { Badge, Dialog, ErrorState, Spinner } from '../../../../components';
import { ListSearch, useDebounced } from '../../../../components/lists';
import { errorMessage, transferAPI } from '../../../../services/api';
import { locationStockOf, type LocationStockItem } from '../../../../services/inventory';

export function ProductPicker({
  open,
  onOpenChange,
  originId,
  chosen,
  onPick,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  originId: string;
  chosen: ReadonlySet<string>;
  onPick: (item: LocationStockItem) => void;
}) {
  const [search, setSearch] = useState('');
  const query = useDebounced(search, 200);
  const [attempt, setAttempt] = useState(0);
  const [result, setResult] = useState<{
    key: string;
    items: LocationStockItem[] | null;
    error: string | null;
  }>({
    key: '',
    items: null,
    error: null,
  });
  const q = query.trim();
  const key = `${originId}|${q}|${attempt}`;

  useEffect(() => {
    if (!open || !originId) return;
    let live = true;
    transferAPI.locationStock(originId, q ? { search: q } : {}).then(
      ({ data }) => live && setResult({ key, items: locationStockOf(data), error: null }),
      (err: unknown) =>
        live &&
        setResult({ key, items: null, error: errorMessage(err, 'Unable to load the stock at the origin') }),
    );
    return () => {
      live = false;
    };
  }, [open, originId, q, key]);
  const items = result.key === key ? result.items : null;
  const error = result.key === key ? result.error : null;

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Add product"
      description="Only stock the origin holds can go."
    >
      <ListSearch label="Search products at origin…" value={search} onChange={setSearch} />
      {error ? (
        <ErrorState message={error} onRetry={() => setAttempt((n) => n + 1)} />
      ) : items === null ? (
        <div style={{ padding: 16 }}>
          <Spinner label="Loading products" />
        </div>
      ) : items.length === 0 ? (
        <p className="st-hint" style={{ marginTop: 12 }}>
          No products with stock at origin.
        </p>
      ) : (
        <ul className="st-picker-list" aria-label="Products at origin">
          {items.map((item) => {
            const out = item.available_at_location <= 0;
            return (
              <li key={item._id}>
                <button
                  type="button"
                  className="st-picker-item"
                  disabled={out || chosen.has(item._id)}
                  onClick={() => {
                    onPick(item);
                    onOpenChange(false);
                  }}
                >
                  {item.image ? (
                    <img className="st-thumb" src={item.image} alt="" />
                  ) : (
                    <span className="st-thumb" aria-hidden="true" />
                  )}
                  <span className="st-product-text" style={{ flex: 1 }}>
                    <span>{item.title}</span>
                    <span className="st-sub">{item.sku || '—'}</span>
                  </span>
                  {out ? (
                    <Badge tone="critical">Out</Badge>
                  ) : chosen.has(item._id) ? (
                    <Badge>Added</Badge>
                  ) : (
                    <span className="st-sub">{item.available_at_location} available</span>
                  )}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </Dialog>
  );
}
