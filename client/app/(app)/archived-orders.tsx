// Archived orders: out of the active list but kept; each can be viewed or unarchived.
import { useCallback, useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, ConfirmDialog } from '../../components';
import { failure, ListScreen, useListLoad, usePagedList, OrdersGate } from '../../components/orders';
import { orderAPI } from '../../services/api';
import {
  archivedSummary,
  customerName,
  itemsSummary,
  listMoney,
  listPage,
  NONE,
  PAGE_SIZE,
  relativeDay,
  searchLoaded,
} from '../../services/orders';
import type { Order } from '../../services/records';
import { useAuthStore } from '../../stores/auth';

function ArchivedOrdersScreenBody() {
  const navigate = useNavigate();
  const currency = useAuthStore((s) => (s.seller as { currency?: unknown } | null)?.currency);
  const fetchPage = useCallback(
    (page: number) =>
      orderAPI.list({ status: 'archived', page, limit: PAGE_SIZE }).then(({ data }) => listPage<Order>(data)),
    [],
  );
  const list = usePagedList<Order>(fetchPage);
  useListLoad(list.load);
  const [search, setSearch] = useState('');
  const [restoring, setRestoring] = useState<Order | null>(null);
  const shown = useMemo(() => searchLoaded(list.rows, search), [list.rows, search]);
  const summary = archivedSummary(list.rows, list.total);
  const now = new Date();

  async function unarchive(order: Order) {
    const index = list.rows.findIndex((r) => r._id === order._id);
    list.setRows((rows) => rows.filter((r) => r._id !== order._id));
    try {
      await orderAPI.unarchive(order._id);
    } catch {
      list.setRows((rows) => {
        const next = rows.filter((r) => r._id !== order._id);
        next.splice(Math.max(0, index), 0, order);
        return next;
      });
      failure('Could not unarchive. Try again.');
    }
  }

  return (
    <ListScreen
      title="Archived orders"
      metrics={[
        { label: 'Archived', value: String(summary.count) },
        {
          label: 'Total value',
          value: listMoney(summary.value, typeof currency === 'string' ? currency : 'KES'),
        },
        { label: 'Last archived', value: relativeDay(summary.last, now) || NONE },
      ]}
      searchLabel="Search archived orders"
      search={search}
      onSearch={setSearch}
      loading={list.loading && list.rows.length === 0}
      failed={list.failed}
      failedTitle="Unable to load archived orders"
      onRetry={() => list.load()}
      empty={
        shown.length === 0
          ? {
              title: search.trim() ? 'No matches' : 'No archived orders',
              text: 'Orders you archive will appear here. Archiving keeps your active list tidy without deleting the record - you can unarchive at any time.',
              action: <Button onClick={() => navigate('/orders')}>Go to orders</Button>,
            }
          : null
      }
      hasMore={list.rows.length < list.total}
      loadingMore={list.loadingMore}
      onMore={list.loadMore}
    >
      <ul className="ol-cards" aria-label="Archived orders">
        {shown.map((o) => {
          const number = String(o.order_number ?? o._id);
          return (
            <li key={o._id} className="ol-card" style={{ cursor: 'default' }}>
              <div className="ol-card-main">
                <span className="ol-card-title">{number}</span>
                <span className="ol-card-meta">
                  <span>{customerName(o, 'No customer')}</span>
                  <span>{itemsSummary(o, 'list')}</span>
                  <span>{relativeDay(o.archived_at ?? o.updated_at ?? o.created_at, now)}</span>
                </span>
              </div>
              <strong>{listMoney(o.total, o.currency)}</strong>
              <Button
                variant="secondary"
                size="sm"
                aria-label={`View ${number}`}
                onClick={() => navigate(`/order/${o._id}`)}
              >
                View
              </Button>
              <Button
                variant="secondary"
                size="sm"
                aria-label={`Unarchive ${number}`}
                onClick={() => setRestoring(o)}
              >
                Unarchive
              </Button>
            </li>
          );
        })}
      </ul>
      {restoring ? (
        <ConfirmDialog
          open
          onOpenChange={(next) => {
            if (!next) setRestoring(null);
          }}
          title="Unarchive order?"
          message={`${restoring.order_number ?? restoring._id} will return to your active orders list.`}
          confirmLabel="Unarchive"
          cancelLabel="Cancel"
          onConfirm={() => {
            void unarchive(restoring);
          }}
        />
      ) : null}
    </ListScreen>
  );
}

export default function ArchivedOrdersScreen() {
  return (
    <OrdersGate>
      <ArchivedOrdersScreenBody />
    </OrdersGate>
  );
}
