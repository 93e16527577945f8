// Picks several products for new rules; the search asks the service once two letters are typed.
import { useEffect, useState } from 'react';
import { Button, Checkbox, Dialog, ErrorState, Spinner } from '../../../../components';
import { ListSearch, useDebounced } from '../../../../components/lists';
import { errorMessage, productAPI } from '../../../../services/api';
import { productPage } from '../../../../services/products';
import type { Product } from '../../../../services/records';

export function ProductsDialog({
  open,
  onOpenChange,
  onAdd,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onAdd: (products: Product[]) => void;
}) {
  const [search, setSearch] = useState('');
  const query = useDebounced(search.trim(), 220);
  const [result, setResult] = useState<{ key: string; rows: Product[] | null; error: string | null }>({
    key: '',
    rows: null,
    error: null,
  });
  const [picked, setPicked] = useState<Map<string, Product>>(new Map());
  const [attempt, setAttempt] = useState(0);

  const key = `${query.length >= 2 ? query : ''}|${attempt}`;
  useEffect(() => {
    if (!open) return;
    let live = true;
    const search = key.slice(0, key.lastIndexOf('|'));
    productAPI.listMine({ limit: 20, ...(search ? { search } : {}) }).then(
      ({ data }) => live && setResult({ key, rows: productPage(data).rows, error: null }),
      (err: unknown) =>
        live && setResult({ key, rows: null, error: errorMessage(err, 'Unable to load products') }),
    );
    return () => {
      live = false;
    };
  }, [open, key]);
  const rows = result.key === key ? result.rows : null;
  const error = result.key === key ? result.error : null;

  const close = (next: boolean) => {
    if (!next) setPicked(new Map());
    onOpenChange(next);
  };

  return (
    <Dialog
      open={open}
      onOpenChange={close}
      title="Add products"
      footer={
        <Button
          disabled={picked.size === 0}
          onClick={() => {
            onAdd([...picked.values()]);
            close(false);
          }}
        >
          Add ({picked.size})
        </Button>
      }
    >
      <ListSearch label="Search products" value={search} onChange={setSearch} />
      {error ? (
        <ErrorState message={error} onRetry={() => setAttempt((n) => n + 1)} />
      ) : rows === null ? (
        <div style={{ padding: 16 }}>
          <Spinner label="Loading products" />
        </div>
      ) : rows.length === 0 ? (
        <p className="st-hint" style={{ marginTop: 12 }}>
          No products found.
        </p>
      ) : (
        <ul className="st-picker-list" aria-label="Products">
          {rows.map((p) => (
            <li key={p._id}>
              <Checkbox
                label={p.title || 'Untitled product'}
                checked={picked.has(p._id)}
                onChange={(on) =>
                  setPicked((m) => {
                    const next = new Map(m);
                    if (on) next.set(p._id, p);
                    else next.delete(p._id);
                    return next;
                  })
                }
              />
            </li>
          ))}
        </ul>
      )}
    </Dialog>
  );
}
