// The customers tab: the customer book with its segments, filters, search, sort, figures, export and
// bulk actions. When the service cannot answer, the rows come from this device.
import { useEffect, useMemo, useState } from 'react';
import { Navigate, useNavigate } from 'react-router-dom';
import { Button, Card, ConfirmDialog, Dialog, Select, TextField } from '../../../../components';
import {
  CustomerRows,
  ensureCustomerStyles,
  useCustomerRights,
  useDebounced,
} from '../../../../components/customers';
import { ListSearch, SavedOnDevice, useSelection } from '../../../../components/lists';
import { failure, MetricCards, notice } from '../../../../components/orders';
import { customerAPI, errorMessage } from '../../../../services/api';
import {
  bulkModified,
  clientFilterActive,
  DEFAULT_SORT,
  exportFileName,
  exportPlan,
  filterCustomers,
  HISTORY_FILTERS,
  isSubscribed,
  segmentRows,
  segmentTabs,
  sortCustomers,
  SUBSCRIPTION_FILTERS,
  toggleSort,
  statAmount,
  type ClientFilters,
  type HistoryFilter,
  type SortState,
  type SubscriptionFilter,
} from '../../../../services/customers';
import { downloadCsv } from '../../../../services/orders';
import type { Segment } from '../../../../services/records';
import { cachedCustomers, hydrateAll, readTable } from '../../../../services/sync';
import { useResponsive } from '../../../../stores/responsive';
import { useCustomerList, type CustomerListDeps } from './lib/useCustomerList';

ensureCustomerStyles();

const SEARCH_DELAY_MS = 300;

const listDeps: CustomerListDeps = {
  list: (query) => customerAPI.list(query),
  cached: async (search) => {
    await hydrateAll();
    return cachedCustomers(search);
  },
};

const plural = (n: number, one: string, many: string) =>
  `${n.toLocaleString('en-KE')} ${n === 1 ? one : many}`;

export default function CustomersScreen() {
  const { canView, canManage } = useCustomerRights();
  if (!canView) return <Navigate to="/" replace />;
  return <CustomerBook canManage={canManage} />;
}

function CustomerBook({ canManage }: { canManage: boolean }) {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const [segmentId, setSegmentId] = useState('all');
  const [segments, setSegments] = useState<Segment[]>([]);
  const [searchText, setSearchText] = useState('');
  const search = useDebounced(searchText, SEARCH_DELAY_MS).trim();
  const [sort, setSort] = useState<SortState>(DEFAULT_SORT);
  const [subscription, setSubscription] = useState<SubscriptionFilter>('any');
  const [history, setHistory] = useState<HistoryFilter>('any');
  const { selected, select, selectOnly, clear: clearSelection } = useSelection();
  const [tagOpen, setTagOpen] = useState(false);
  const [tag, setTag] = useState('');
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [exporting, setExporting] = useState(false);

  const list = useCustomerList(listDeps, segmentId, search, sort);
  const { reload } = list;

  useEffect(() => {
    let live = true;
    customerAPI.segments.list().then(
      ({ data }) => live && setSegments(segmentRows(data)),
      () => live && setSegments(readTable('segments')),
    );
    return () => {
      live = false;
    };
  }, []);

  // Back in the window: the same query again, without the skeleton.
  useEffect(() => {
    const onVisible = () => {
      if (document.visibilityState === 'visible') reload();
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => document.removeEventListener('visibilitychange', onVisible);
  }, [reload]);

  const filters: ClientFilters = { subscription, history, search: searchText };
  const filtered = useMemo(
    () => sortCustomers(filterCustomers(list.rows, { subscription, history, search: searchText }), sort),
    [list.rows, subscription, history, searchText, sort],
  );
  const tabs = useMemo(() => segmentTabs(segments), [segments]);
  const activeTab = tabs.find((t) => t.id === segmentId);
  const serverSegment = segments.some((s) => s._id === segmentId);

  function chooseSegment(id: string) {
    setSegmentId(id);
    clearSelection();
  }

  async function exportCsv() {
    const plan = exportPlan(segmentId, search, selected, filters, filtered);
    if (plan.kind === 'nothing') {
      failure('No matching customers', 'No customers match the current filters.');
      return;
    }
    setExporting(true);
    try {
      const { data } = await customerAPI.exportCsv(plan.filters);
      downloadCsv(await data.text(), exportFileName(new Date()));
    } catch {
      failure('Export failed. Please try again.');
    } finally {
      setExporting(false);
    }
  }

  async function addTag() {
    const value = tag.trim();
    if (!value) return;
    const ids = [...selected];
    try {
      const { data } = await customerAPI.bulk({ ids, action: 'add_tags', payload: { tags: [value] } });
      const changed = bulkModified(data) ?? ids.length;
      notice('Tag added', `"${value}" was added to ${plural(changed, 'customer', 'customers')}.`);
      clearSelection();
      setTag('');
      reload();
    } catch (err) {
      failure('Tag not added', errorMessage(err, 'The tag could not be added. Please try again.'));
      throw err;
    }
  }

  async function deleteSelected() {
    const ids = [...selected];
    try {
      const { data } = await customerAPI.bulk({ ids, action: 'delete' });
      const removed = bulkModified(data) ?? ids.length;
      notice('Customers deleted', `${plural(removed, 'customer was', 'customers were')} deleted.`);
      clearSelection();
      reload();
    } catch (err) {
      failure('Delete failed', errorMessage(err, 'The customers could not be deleted. Please try again.'));
      throw err;
    }
  }

  const shown = list.rows;
  const figures = [
    { label: 'Customers', value: filtered.length.toLocaleString('en-KE') },
    { label: 'Email subscribers', value: filtered.filter(isSubscribed).length.toLocaleString('en-KE') },
    {
      label: 'Returning',
      value: filtered.filter((c) => (c.total_orders ?? 0) > 1).length.toLocaleString('en-KE'),
    },
    {
      label: 'Amount spent',
      value: statAmount(filtered.reduce((sum, c) => sum + (c.total_spent ?? 0), 0) / 100),
    },
  ];
  const narrowed = clientFilterActive(filters) || segmentId !== 'all';
  const empty =
    shown.length === 0 && !narrowed
      ? {
          title: 'No customers yet',
          text: 'Customers appear here when shoppers place orders, or you can add them manually.',
        }
      : { title: 'No matches', text: 'Try a different search term or clear filters.' };
  const allSelected = filtered.length > 0 && filtered.every((c) => selected.has(c._id));

  return (
    <div className="ol-screen td-root">
      <header className="ol-header">
        <h1>Customers</h1>
        <div className="ol-actions">
          <Button variant="secondary" size="sm" onClick={() => void exportCsv()} loading={exporting}>
            Export
          </Button>
          <Button variant="secondary" size="sm" onClick={() => navigate('/customers/import')}>
            Import
          </Button>
          <Button onClick={() => navigate('/customers/new')}>Add customer</Button>
        </div>
      </header>

      <MetricCards label="Customer figures" metrics={figures} />

      <Card padding="none">
        <div className="cu-tabs">
          <div role="tablist" aria-label="Customer segments" style={{ display: 'contents' }}>
            {tabs.map((t) => (
              <button
                key={t.id}
                type="button"
                role="tab"
                className="cu-tab"
                aria-selected={t.id === segmentId}
                title={t.rule}
                onClick={() => chooseSegment(t.id)}
              >
                {t.name}
                {typeof t.count === 'number' ? <span className="cu-tab-count">{t.count}</span> : null}
              </button>
            ))}
          </div>
          <button type="button" className="cu-tab" onClick={() => navigate('/customers/segments/new')}>
            + Create customer segment
          </button>
        </div>
        {activeTab?.rule || serverSegment ? (
          <div className="cu-bar">
            {activeTab?.rule ? <code className="ol-subdued">{activeTab.rule}</code> : null}
            {serverSegment ? (
              <Button
                variant="plain"
                size="sm"
                onClick={() => navigate(`/customers/segments/${encodeURIComponent(segmentId)}`)}
              >
                Edit segment
              </Button>
            ) : null}
          </div>
        ) : null}
        <div className="ol-toolbar">
          <div className="ol-search">
            <ListSearch
              label="Search by name, email, phone or tag"
              value={searchText}
              onChange={setSearchText}
            />
          </div>
          <div style={{ minWidth: 180 }}>
            <Select
              label="Email subscription"
              labelHidden
              options={SUBSCRIPTION_FILTERS}
              value={subscription}
              onChange={(v) => setSubscription(v as SubscriptionFilter)}
            />
          </div>
          <div style={{ minWidth: 200 }}>
            <Select
              label="Order history"
              labelHidden
              options={HISTORY_FILTERS}
              value={history}
              onChange={(v) => setHistory(v as HistoryFilter)}
            />
          </div>
          <Button variant="secondary" size="sm" onClick={() => reload()}>
            Refresh
          </Button>
        </div>
        {list.fromCache ? <SavedOnDevice>Showing customers saved on this device.</SavedOnDevice> : null}
        {selected.size > 0 ? (
          <div className="cu-bar" role="region" aria-label="Bulk actions">
            <span>{selected.size} selected</span>
            <Button variant="secondary" size="sm" onClick={() => setTagOpen(true)}>
              Add tag
            </Button>
            {canManage ? (
              <Button variant="destructive" size="sm" onClick={() => setDeleteOpen(true)}>
                Delete
              </Button>
            ) : null}
            <Button variant="plain" size="sm" onClick={clearSelection}>
              Deselect all
            </Button>
          </div>
        ) : null}
        <CustomerRows
          rows={filtered}
          sort={sort}
          onSortBy={(field) => setSort((s) => toggleSort(s, field))}
          selectable
          selected={selected}
          onSelect={select}
          onSelectAll={() => selectOnly(allSelected ? [] : filtered.map((c) => c._id))}
          onOpen={(id) => navigate(`/customers/${encodeURIComponent(id)}`)}
          loading={list.loading}
          error={list.error}
          onRetry={() => reload()}
          compact={isMobile}
          empty={empty}
        />
      </Card>

      <Dialog
        open={tagOpen}
        onOpenChange={setTagOpen}
        title="Add tag to selected"
        footer={
          <>
            <Button variant="secondary" onClick={() => setTagOpen(false)}>
              Cancel
            </Button>
            <Button
              disabled={!tag.trim()}
              onClick={() => {
                addTag().then(
                  () => setTagOpen(false),
                  () => undefined,
                );
              }}
            >
              Add tag
            </Button>
          </>
        }
      >
        <TextField label="Tag" value={tag} onChange={setTag} placeholder="vip" />
      </Dialog>

      <ConfirmDialog
        open={deleteOpen}
        onOpenChange={setDeleteOpen}
        title={`Delete ${selected.size} customer(s)?`}
        message="Their orders stay in your records. This can't be undone."
        confirmLabel="Delete"
        destructive
        onConfirm={deleteSelected}
      />
    </div>
  );
}
