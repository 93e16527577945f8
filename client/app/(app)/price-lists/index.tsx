// Price lists: custom pricing for buyers, tags and volume tiers, with their derived status.
import { useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Badge, Button, Card, ConfirmDialog, EmptyState, Notice, toast } from '../../../components';
import { ColumnPanel, ListSearch, ListState, ListTable, useListView } from '../../../components/lists';
import { FilterPills, MetricCards, StockHeader } from '../../../components/stock';
import {
  discountSummary,
  PRICE_LIST_DEFAULT_SORT,
  PRICE_LIST_FILTERS,
  PRICE_LIST_STATUS,
  priceListMetrics,
  priceListStatus,
  shownPriceLists,
  targetingText,
  updatedText,
  type PriceList,
  type PriceListFilter,
  type PriceListSort,
  type PriceListSortField,
} from '../../../services/inventory';
import { useResponsive } from '../../../stores/responsive';
import { usePriceLists } from './lib/usePriceLists';

type ColumnKey = 'name' | 'status' | 'discount' | 'targeting' | 'products' | 'updated' | 'actions';
const SORT_FIELDS: readonly PriceListSortField[] = ['name', 'updated_at', 'created_at'];
const VIEW = {
  columns: [
    { key: 'name' as ColumnKey, label: 'Name', visible: true, sort: 'name' as PriceListSortField },
    { key: 'status' as ColumnKey, label: 'Status', visible: true },
    { key: 'discount' as ColumnKey, label: 'Discount', visible: true },
    { key: 'targeting' as ColumnKey, label: 'Targeting', visible: true },
    { key: 'products' as ColumnKey, label: 'Products', visible: true },
    {
      key: 'updated' as ColumnKey,
      label: 'Updated',
      visible: true,
      sort: 'updated_at' as PriceListSortField,
    },
    { key: 'actions' as ColumnKey, label: 'Actions', visible: true },
  ],
  sort: PRICE_LIST_DEFAULT_SORT,
  toggleSort: (s: PriceListSort, field: PriceListSortField): PriceListSort =>
    s.field === field
      ? { field, direction: s.direction === 'asc' ? 'desc' : 'asc' }
      : { field, direction: 'desc' },
  sortLabels: { name: 'Name', updated_at: 'Updated', created_at: 'Created' },
  nextSortField: (f: PriceListSortField) =>
    SORT_FIELDS[(SORT_FIELDS.indexOf(f) + 1) % SORT_FIELDS.length] ?? 'name',
};

type Pending = { kind: 'one'; list: PriceList } | { kind: 'many'; ids: string[] } | null;

export default function PriceListsScreen() {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const pl = usePriceLists();
  const [filter, setFilter] = useState<PriceListFilter>('all');
  const [search, setSearch] = useState('');
  const [pending, setPending] = useState<Pending>(null);
  const view = useListView(VIEW);
  const [now] = useState(() => Date.now());
  const lists = useMemo(() => pl.lists ?? [], [pl.lists]);
  const shown = useMemo(
    () => shownPriceLists(lists, filter, search, view.sort, now),
    [lists, filter, search, view.sort, now],
  );
  const metrics = pl.lists ? priceListMetrics(lists, now) : null;
  const selected = [...view.selected].filter((id) => lists.some((l) => l._id === id));
  const fail = (text: string | null) => text && toast(text, { tone: 'critical' });

  async function bulkActive(on: boolean) {
    if (await pl.setAllActive(selected, on)) toast('Some updates failed', { tone: 'critical' });
    view.clearSelection();
  }

  function Actions({ l }: { l: PriceList }) {
    return (
      <span className="st-row-actions" onClick={(e) => e.stopPropagation()}>
        <Button
          variant="secondary"
          size="sm"
          aria-label={`Edit ${l.name}`}
          onClick={() => navigate(`/price-lists/${l._id}`)}
        >
          Edit
        </Button>
        <Button
          variant="secondary"
          size="sm"
          aria-label={`Duplicate ${l.name}`}
          onClick={() => void pl.duplicate(l._id).then(fail)}
        >
          Duplicate
        </Button>
        <Button
          variant="secondary"
          size="sm"
          aria-label={`${l.is_active ? 'Deactivate' : 'Activate'} ${l.name}`}
          onClick={() => void pl.setActive(l._id, !l.is_active).then(fail)}
        >
          {l.is_active ? 'Deactivate' : 'Activate'}
        </Button>
        <Button
          variant="plain"
          size="sm"
          aria-label={`Delete ${l.name}`}
          onClick={() => setPending({ kind: 'one', list: l })}
        >
          Delete
        </Button>
      </span>
    );
  }

  const status = (l: PriceList) => {
    const s = PRICE_LIST_STATUS[priceListStatus(l, now)];
    return <Badge tone={s.tone}>{s.label}</Badge>;
  };

  return (
    <div className="st-screen td-root">
      <StockHeader
        title="Price lists"
        subtitle="Offer custom pricing to specific buyers, segments, or volume tiers."
        actions={<Button onClick={() => navigate('/price-lists/new')}>Create</Button>}
      />
      <MetricCards
        label="Price list figures"
        metrics={[
          { label: 'Active lists', value: metrics ? String(metrics.active) : '—' },
          { label: 'Products discounted', value: metrics ? String(metrics.products) : '—' },
          { label: 'Buyer reach', value: metrics ? String(metrics.reach) : '—' },
          { label: 'Expiring in 14d', value: metrics ? String(metrics.expiringSoon) : '—' },
        ]}
      />
      <Card padding="none">
        <div className="st-toolbar">
          <FilterPills label="Status" options={PRICE_LIST_FILTERS} value={filter} onChange={setFilter} />
          <div className="st-search">
            <ListSearch label="Search price lists…" value={search} onChange={setSearch} />
          </div>
          <Button variant="secondary" onClick={view.openPanel}>
            Columns and sort
          </Button>
        </div>
        {selected.length > 0 ? (
          <div className="st-bulk" role="region" aria-label="Selected price lists">
            <span>{selected.length} selected</span>
            <Button size="sm" variant="secondary" onClick={() => void bulkActive(true)}>
              Activate
            </Button>
            <Button size="sm" variant="secondary" onClick={() => void bulkActive(false)}>
              Deactivate
            </Button>
            <Button
              size="sm"
              variant="destructive"
              onClick={() => setPending({ kind: 'many', ids: selected })}
            >
              Delete
            </Button>
          </div>
        ) : null}
        {pl.error && pl.lists !== null ? (
          <Notice tone="warning" title="Could not refresh price lists">
            {pl.error}
          </Notice>
        ) : null}
        <ListState
          loading={pl.lists === null && pl.loading}
          count={shown.length}
          failure={pl.lists === null && pl.error ? pl.error : null}
          onRetry={pl.reload}
          empty={
            lists.length === 0 ? (
              <EmptyState
                title="No price lists yet"
                action={<Button onClick={() => navigate('/price-lists/new')}>Create price list</Button>}
              >
                Set wholesale, tiered or customer-specific prices.
              </EmptyState>
            ) : (
              <EmptyState title="No price lists found">Try another filter or search.</EmptyState>
            )
          }
        >
          {isMobile ? (
            <ul className="st-cards" aria-label="Price lists">
              {shown.map((l) => (
                <li
                  key={l._id}
                  className="st-card"
                  style={{ flexWrap: 'wrap' }}
                  onClick={() => navigate(`/price-lists/${l._id}`)}
                >
                  <div className="st-card-main">
                    <span className="st-card-title">{l.name}</span>
                    <span className="st-card-meta">
                      {status(l)}
                      <span>{discountSummary(l.rules)}</span>
                      <span>{targetingText(l)}</span>
                    </span>
                  </div>
                  <Actions l={l} />
                </li>
              ))}
            </ul>
          ) : (
            <ListTable
              {...view.table(shown)}
              label="Price lists"
              classPrefix="st"
              selectAllLabel="Select all price lists"
              selectLabel={(l) => `Select ${l.name}`}
              onOpen={(id) => navigate(`/price-lists/${id}`)}
              cell={(c, l) => {
                switch (c.key) {
                  case 'name':
                    return (
                      <a
                        className="st-link"
                        href={`/price-lists/${l._id}`}
                        onClick={(e) => {
                          e.preventDefault();
                          navigate(`/price-lists/${l._id}`);
                        }}
                      >
                        {l.name}
                      </a>
                    );
                  case 'status':
                    return status(l);
                  case 'discount':
                    return discountSummary(l.rules);
                  case 'targeting':
                    return targetingText(l);
                  case 'products':
                    return new Set(l.rules.map((r) => r.product_id)).size;
                  case 'updated':
                    return updatedText(l.updated_at ?? l.created_at, now);
                  case 'actions':
                    return <Actions l={l} />;
                }
              }}
            />
          )}
        </ListState>
      </Card>
      <ColumnPanel {...view.panel} />
      <ConfirmDialog
        open={pending !== null}
        onOpenChange={(open) => !open && setPending(null)}
        title="Delete price list"
        message={
          pending?.kind === 'one'
            ? `Delete "${pending.list.name}"? This cannot be undone.`
            : `Delete ${pending?.ids.length ?? 0} price list${pending?.ids.length === 1 ? '' : 's'}? This cannot be undone.`
        }
        confirmLabel="Delete"
        destructive
        onConfirm={async () => {
          if (!pending) return;
          if (pending.kind === 'one') fail(await pl.remove(pending.list._id));
          else {
            if (await pl.removeAll(pending.ids)) toast('Some deletes failed', { tone: 'critical' });
            view.clearSelection();
          }
        }}
      />
    </div>
  );
}
