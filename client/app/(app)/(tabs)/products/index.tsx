// The products tab: the shop's catalogue with search, status filter, sort, figures and CSV export.
// A barcode scanned on this screen opens the product it names.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, Card, Spinner, toast } from '../../../../components';
import { ColumnPanel, ListSearch, SavedOnDevice, useListView } from '../../../../components/lists';
import { downloadCsv } from '../../../../services/orders/csv';
import { findByCode } from '../../../../services/scanner/findByCode';
import { playScanFeedback } from '../../../../services/scanner/sounds';
import { useBarcodeScanner } from '../../../../services/scanner/useBarcodeScanner';
import {
  csvFileName,
  DEFAULT_COLUMNS,
  DEFAULT_SORT,
  displayedProducts,
  nextSortField,
  exportRows,
  productMetrics,
  productsCsv,
  SORT_LABELS,
  STATUS_FILTERS,
  toggleSort,
} from '../../../../services/products';
import { useSyncedTable } from '../../../../services/sync';
import { useAuthStore } from '../../../../stores/auth';
import { useResponsive } from '../../../../stores/responsive';
import { ImportDialog } from './components/ImportDialog';
import { MetricCards } from './components/MetricCards';
import { ProductRows } from './components/ProductRows';
import { ensureProductListStyles } from './components/styles';
import { useProductList } from './lib/useProductList';

ensureProductListStyles();

const PRODUCT_LIST_VIEW = {
  columns: DEFAULT_COLUMNS,
  sort: DEFAULT_SORT,
  toggleSort,
  sortLabels: SORT_LABELS,
  nextSortField,
};

export default function ProductsScreen() {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const [status, setStatus] = useState('all');
  const [query, setQuery] = useState('');
  const [importing, setImporting] = useState(false);
  const view = useListView(PRODUCT_LIST_VIEW);
  const { sort, selected, clearSelection: clear } = view;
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

  useBarcodeScanner(true, (code, whole) => {
    const find = (c: string) => findByCode(list.rows, c) ?? findByCode(local, c);
    // A key typed just before the burst is left out of the code; should that find nothing, the
    // scanner itself may have paused after its first key.
    const match = find(code) ?? (whole ? find(whole) : null);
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
    downloadCsv(productsCsv(rows, list.categoryNames), csvFileName(new Date()));
  }

  return (
    <div className="pl-screen td-root">
      <header className="pl-header">
        <h1>Products</h1>
        <div className="pl-actions">
          <Button variant="secondary" onClick={exportCsv} disabled={shown.length === 0}>
            Export as CSV
          </Button>
          <Button variant="secondary" onClick={() => setImporting(true)}>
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
                  clear();
                }}
              >
                {f.label}
              </button>
            ))}
          </div>
          <div className="pl-search">
            <ListSearch label="Search products" value={query} onChange={setQuery} />
          </div>
          <Button variant="secondary" onClick={view.openPanel}>
            Columns and sort
          </Button>
        </div>
        {list.fromCache ? <SavedOnDevice>Showing products saved on this device.</SavedOnDevice> : null}
        <ProductRows
          table={view.table(shown)}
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

      <ColumnPanel {...view.panel} />
      <ImportDialog
        open={importing}
        onOpenChange={setImporting}
        onLoaded={() => navigate('/product/import')}
      />
    </div>
  );
}
