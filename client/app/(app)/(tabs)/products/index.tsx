// The products tab: the shop's catalogue with search, status filter, sort, figures and CSV export.
// A barcode scanned on this screen opens the product it names.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, Card, space, Spinner, TextField, toast } from '../../../../components';
import { findByCode } from '../../../../services/scanner/findByCode';
import { playScanFeedback } from '../../../../services/scanner/sounds';
import { useBarcodeScanner } from '../../../../services/scanner/useBarcodeScanner';
import {
  csvFileName,
  DEFAULT_COLUMNS,
  DEFAULT_SORT,
  displayedProducts,
  exportRows,
  productMetrics,
  productsCsv,
  STATUS_FILTERS,
  toggleSort,
  type ColumnSetting,
  type SortState,
} from '../../../../services/products';
import { useSyncedTable } from '../../../../services/sync';
import { useAuthStore } from '../../../../stores/auth';
import { useResponsive } from '../../../../stores/responsive';
import { ColumnPanel } from './components/ColumnPanel';
import { MetricCards } from './components/MetricCards';
import { ProductRows } from './components/ProductRows';
import { ensureProductListStyles } from './components/styles';
import { useProductList } from './lib/useProductList';

ensureProductListStyles();

function download(text: string, name: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export default function ProductsScreen() {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const [status, setStatus] = useState('all');
  const [query, setQuery] = useState('');
  const [sort, setSort] = useState<SortState>(DEFAULT_SORT);
  const [columns, setColumns] = useState<ColumnSetting[]>(() => DEFAULT_COLUMNS.map((c) => ({ ...c })));
  const [panelOpen, setPanelOpen] = useState(false);
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const list = useProductList(status);
  const local = useSyncedTable('products');
  const shopCurrency = useAuthStore((s) => {
    const currency = (s.seller as { currency?: unknown } | null)?.currency;
    return typeof currency === 'string' ? currency : null;
  });

  const shown = useMemo(
    () => displayedProducts(list.rows, query, sort, list.categoryNames),
    [list.rows, query, sort, list.categoryNames],
  );
  const metrics = useMemo(() => productMetrics(list.rows, list.total), [list.rows, list.total]);

  const open = useCallback((id: string) => navigate(`/product/${id}`), [navigate]);

  useBarcodeScanner(true, (code) => {
    const match = findByCode(list.rows, code) ?? findByCode(local, code);
    if (match) {
      playScanFeedback('success');
      open(match.product._id);
      return;
    }
    playScanFeedback('error');
    toast(`No product with the code ${code}`, { tone: 'warning' });
    setQuery(code);
  });

  const sentinel = useRef<HTMLDivElement | null>(null);
  const { loadMore } = list;
  useEffect(() => {
    const node = sentinel.current;
    if (!node || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) loadMore();
    });
    observer.observe(node);
    return () => observer.disconnect();
  }, [loadMore]);

  function exportCsv() {
    const rows = exportRows(shown, selected);
    if (rows.length === 0) return;
    download(productsCsv(rows, list.categoryNames), csvFileName(new Date()));
  }

  return (
    <main className="pl-screen td-root">
      <header className="pl-header">
        <h1>Products</h1>
        <div className="pl-actions">
          <Button variant="secondary" onClick={exportCsv} disabled={shown.length === 0}>
            Export as CSV
          </Button>
          <Button variant="secondary" onClick={() => navigate('/product/import')}>
            Import
          </Button>
          <Button onClick={() => navigate('/product/add')}>Add product</Button>
        </div>
      </header>

      <MetricCards metrics={metrics} />

      <Card padding="none">
        <div className="pl-toolbar">
          <div className="pl-filters" role="group" aria-label="Status">
            {STATUS_FILTERS.map((f) => (
              <button
                key={f.value}
                type="button"
                className="pl-filter"
                aria-pressed={status === f.value}
                onClick={() => {
                  setStatus(f.value);
                  setSelected(new Set());
                }}
              >
                {f.label}
              </button>
            ))}
          </div>
          <div className="pl-search">
            <TextField
              label="Search products"
              labelHidden
              placeholder="Search products"
              type="search"
              value={query}
              onChange={setQuery}
            />
          </div>
          <Button variant="secondary" onClick={() => setPanelOpen(true)}>
            Columns and sort
          </Button>
        </div>
        {list.fromCache ? (
          <p
            className="pl-subdued"
            style={{ margin: 0, padding: `${space[2]}px ${space[4]}px` }}
            role="status"
          >
            Showing products saved on this device.
          </p>
        ) : null}
        <ProductRows
          rows={shown}
          columns={columns}
          sort={sort}
          onSortBy={(field) => setSort((s) => toggleSort(s, field))}
          selected={selected}
          onSelect={(id, on) =>
            setSelected((s) => {
              const next = new Set(s);
              if (on) next.add(id);
              else next.delete(id);
              return next;
            })
          }
          onSelectAll={(on) => setSelected(on ? new Set(shown.map((p) => p._id)) : new Set())}
          categoryNames={list.categoryNames}
          onOpen={open}
          loading={list.loading}
          error={list.error}
          onRetry={() => list.reload()}
          compact={isMobile}
          searching={query.trim() !== ''}
          shopCurrency={shopCurrency}
        />
        <div ref={sentinel} className="pl-footer">
          {list.loadingMore ? <Spinner label="Loading more products" /> : null}
        </div>
      </Card>

      <ColumnPanel
        open={panelOpen}
        onOpenChange={setPanelOpen}
        columns={columns}
        onColumns={setColumns}
        sort={sort}
        onSort={setSort}
      />
    </main>
  );
}
