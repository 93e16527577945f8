// The orders tab: every order of the shop, with filters, search, date ranges, unpaid buckets, figures,
// bulk actions and CSV export. When the service cannot answer, the unnarrowed list comes from this device.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router-dom';
import { Button, Card, space } from '../../../../components';
import {
  failure,
  LoadMore,
  Menu,
  MetricCards,
  notice,
  usePagedList,
  ensureOrderStyles,
  OrdersGate,
} from '../../../../components/orders';
import {
  ColumnPanel,
  ListSearch,
  SavedOnDevice,
  useDebounced,
  useListView,
} from '../../../../components/lists';
import { OfflineSalesBanner } from '../../../../components/sync/OfflineSalesBanner';
import { orderAPI } from '../../../../services/api';
import {
  cacheServes,
  chosenExportColumns,
  csvFileName,
  DATE_RANGES,
  DEFAULT_COLUMNS,
  DEFAULT_EXPORT_COLUMNS,
  DEFAULT_SORT,
  downloadCsv,
  exportSelection,
  filterTitle,
  isNarrowed,
  listPage,
  listParams,
  nextSortField,
  offlineOrders,
  ORDER_FILTERS,
  orderMetrics,
  ordersCsv,
  SEARCH_DELAY_MS,
  SORT_LABELS,
  sortOrders,
  toggleSort,
  type DateRange,
  type ExportColumn,
  type OrderFilter,
  type TabQuery,
} from '../../../../services/orders';
import type { Order } from '../../../../services/records';
import { hydrateAll, readTable } from '../../../../services/sync';
import { useResponsive } from '../../../../stores/responsive';
import { ExportPanel } from './components/ExportPanel';
import { OrderRows } from './components/OrderRows';

ensureOrderStyles();

const ORDER_LIST_VIEW = {
  columns: DEFAULT_COLUMNS,
  sort: DEFAULT_SORT,
  toggleSort,
  sortLabels: SORT_LABELS,
  nextSortField,
};

function OrdersScreenBody() {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const [params] = useSearchParams();
  const [bucket, setBucket] = useState<string | null>(() => params.get('unpaid_bucket'));
  const [filter, setFilter] = useState<OrderFilter>(() => (params.get('unpaid_bucket') ? 'unpaid' : 'all'));
  const [range, setRange] = useState<DateRange>('all');
  const [searchText, setSearchText] = useState(() => params.get('q') ?? '');
  const search = useDebounced(searchText, SEARCH_DELAY_MS).trim();
  const view = useListView(ORDER_LIST_VIEW);
  const { sort, selected, clearSelection: clear } = view;
  // Like the table's columns, the file's columns are kept while the screen is open.
  const [exportColumns, setExportColumns] = useState<ExportColumn[]>(() =>
    DEFAULT_EXPORT_COLUMNS.map((c) => ({ ...c })),
  );
  const [exportOpen, setExportOpen] = useState(false);

  const query = useMemo<TabQuery>(() => ({ filter, search, range, bucket }), [filter, search, range, bucket]);
  const fetchPage = useCallback(
    (page: number) =>
      orderAPI.list(listParams(query, page, new Date())).then(({ data }) => listPage<Order>(data)),
    [query],
  );
  const fallback = useCallback(async () => {
    if (!cacheServes(query)) return null;
    await hydrateAll();
    return offlineOrders(readTable('orders'), query.filter);
  }, [query]);
  const list = usePagedList<Order>(fetchPage, fallback);
  const { load } = list;

  useEffect(() => load(), [load]);

  // Coming back to the window counts as gaining focus: the same query reloads without the spinner.
  useEffect(() => {
    const onVisible = () => {
      if (document.visibilityState === 'visible') load(true);
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => document.removeEventListener('visibilitychange', onVisible);
  }, [load]);

  const shown = useMemo(() => sortOrders(list.rows, sort), [list.rows, sort]);
  const metrics = useMemo(() => orderMetrics(list.rows, list.total), [list.rows, list.total]);

  function chooseFilter(key: OrderFilter) {
    setBucket(null);
    setFilter(key);
    clear();
  }

  /** True when the file was handed to the browser. */
  function exportCsv(): boolean {
    const rows = exportSelection(shown, selected);
    if (rows.length === 0) {
      notice('No orders', 'There are no orders to export.', 'warning');
      return false;
    }
    if (chosenExportColumns(exportColumns).length === 0) {
      notice('No columns', 'Choose at least one column for the file.', 'warning');
      return false;
    }
    downloadCsv(ordersCsv(rows, exportColumns), csvFileName('orders', new Date()));
    return true;
  }

  async function bulk(action: 'archive' | 'cancel') {
    const ids = [...selected];
    if (ids.length === 0) {
      notice('No selection', 'Select orders first.', 'warning');
      return;
    }
    const results = await Promise.allSettled(ids.map((id) => orderAPI[action](id)));
    clear();
    load();
    if (results.some((r) => r.status === 'rejected')) {
      failure(
        'Error',
        action === 'archive' ? 'Failed to archive some orders.' : 'Failed to cancel some orders.',
      );
    }
  }

  const figures = [
    { label: 'Orders', value: metrics.orders.toLocaleString('en-KE') },
    { label: 'Items ordered', value: metrics.itemsOrdered.toLocaleString('en-KE') },
    { label: 'Returns', value: metrics.returns.toLocaleString('en-KE') },
    { label: 'Orders fulfilled', value: metrics.fulfilled.toLocaleString('en-KE') },
    { label: 'Orders delivered', value: metrics.delivered.toLocaleString('en-KE') },
    { label: 'Order to fulfillment time', value: metrics.fulfillmentTime },
  ];
  const rangeEntry = DATE_RANGES.find((r) => r.key === range);

  return (
    <div className="ol-screen td-root">
      <header className="ol-header">
        <h1>Orders</h1>
        <div className="ol-actions">
          <Menu
            label="Export"
            entries={[
              { label: 'Export as CSV', onSelect: () => void exportCsv() },
              { label: 'Choose export columns', onSelect: () => setExportOpen(true) },
            ]}
          />
          <Menu
            label="More actions"
            entries={[
              { label: 'Archive selected orders', onSelect: () => void bulk('archive') },
              { label: 'Cancel selected orders', onSelect: () => void bulk('cancel'), danger: true },
            ]}
          />
          <Button onClick={() => navigate('/create-order')}>Create order</Button>
        </div>
      </header>

      <OfflineSalesBanner />
      <MetricCards label="Order figures" metrics={figures} />

      <Card padding="none">
        <div className="ol-toolbar">
          <div className="ol-group">
            <span className="ol-group-title" id="orders-filter-title">
              {filterTitle(filter, bucket)}
            </span>
            <div className="ol-pills" role="group" aria-labelledby="orders-filter-title">
              {ORDER_FILTERS.map((f) => (
                <button
                  key={f.key}
                  type="button"
                  className="ol-pill"
                  aria-pressed={filter === f.key && !bucket}
                  onClick={() => chooseFilter(f.key)}
                >
                  {f.label}
                </button>
              ))}
            </div>
          </div>
          <div className="ol-group">
            <span className="ol-group-title">{rangeEntry?.subtitle}</span>
            <div className="ol-pills" role="group" aria-label="Date range">
              {DATE_RANGES.map((r) => (
                <button
                  key={r.key}
                  type="button"
                  className="ol-pill"
                  title={r.subtitle}
                  aria-pressed={range === r.key}
                  onClick={() => {
                    setRange(r.key);
                    clear();
                  }}
                >
                  {r.label}
                </button>
              ))}
            </div>
          </div>
          <div className="ol-search">
            <ListSearch label="Search orders" value={searchText} onChange={setSearchText} />
          </div>
          <Button variant="secondary" size="sm" onClick={view.openPanel}>
            Columns and sort
          </Button>
        </div>
        {list.fromCache ? <SavedOnDevice>Showing orders saved on this device.</SavedOnDevice> : null}
        {selected.size > 0 ? (
          <div
            style={{
              display: 'flex',
              gap: space[3],
              alignItems: 'center',
              padding: `${space[2]}px ${space[4]}px`,
            }}
          >
            <span>{selected.size} selected</span>
            <Button variant="plain" size="sm" onClick={clear}>
              Deselect all
            </Button>
          </div>
        ) : null}
        <OrderRows
          table={view.table(shown)}
          onOpen={(id) => navigate(`/order/${id}`)}
          loading={list.loading}
          failed={list.failed}
          onRetry={() => load()}
          compact={isMobile}
          narrowed={isNarrowed(query)}
          search={search}
        />
        {!list.fromCache && list.rows.length < list.total ? (
          <>
            <LoadMore onReach={list.loadMore} loading={list.loadingMore} label="Loading more orders" />
            {!list.loadingMore ? (
              <div className="ol-footer" style={{ paddingTop: 0 }}>
                <Button variant="secondary" size="sm" onClick={list.loadMore}>
                  Load more orders
                </Button>
              </div>
            ) : null}
          </>
        ) : null}
      </Card>

      <ColumnPanel {...view.panel} />
      <ExportPanel
        open={exportOpen}
        onOpenChange={setExportOpen}
        columns={exportColumns}
        onColumns={setExportColumns}
        tableColumns={view.columns}
        onExport={() => {
          if (exportCsv()) setExportOpen(false);
        }}
      />
    </div>
  );
}

export default function OrdersScreen() {
  return (
    <OrdersGate>
      <OrdersScreenBody />
    </OrdersGate>
  );
}
