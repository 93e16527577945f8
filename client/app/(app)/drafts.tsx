// Draft orders: saved for later, opened in the order editor, deleted with a confirmation.
import { useCallback, useMemo, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, ConfirmDialog } from '../../components';
import { failure, ListScreen, useListLoad, usePagedList, OrdersGate } from '../../components/orders';
import { orderAPI } from '../../services/api';
import {
  customerName,
  draftsSummary,
  itemsSummary,
  listPage,
  money2,
  NONE,
  PAGE_SIZE,
  relativeDay,
  searchLoaded,
} from '../../services/orders';
import type { Order } from '../../services/records';

function DraftOrdersScreenBody() {
  const navigate = useNavigate();
  const fetchPage = useCallback(
    (page: number) =>
      orderAPI.list({ status: 'draft', page, limit: PAGE_SIZE }).then(({ data }) => listPage<Order>(data)),
    [],
  );
  const list = usePagedList<Order>(fetchPage);
  useListLoad(list.load);
  const [search, setSearch] = useState('');
  const [deleting, setDeleting] = useState<Order | null>(null);
  const shown = useMemo(() => searchLoaded(list.rows, search), [list.rows, search]);
  const summary = draftsSummary(list.rows, list.total);
  const now = new Date();

  async function remove(draft: Order) {
    const index = list.rows.findIndex((r) => r._id === draft._id);
    list.setRows((rows) => rows.filter((r) => r._id !== draft._id));
    try {
      await orderAPI.deleteDraft(draft._id);
    } catch {
      list.setRows((rows) => {
        const next = rows.filter((r) => r._id !== draft._id);
        next.splice(Math.max(0, index), 0, draft);
        return next;
      });
      failure('Could not delete draft. Try again.');
    }
  }

  const create = <Button onClick={() => navigate('/create-order')}>Create order</Button>;
  return (
    <ListScreen
      title="Drafts"
      actions={create}
      metrics={[
        { label: 'Open drafts', value: String(summary.count) },
        { label: 'Total value', value: money2(summary.value) },
        { label: 'Last updated', value: relativeDay(summary.last, now) || NONE },
      ]}
      searchLabel="Search drafts"
      search={search}
      onSearch={setSearch}
      loading={list.loading && list.rows.length === 0}
      failed={list.failed}
      failedTitle="Unable to load drafts"
      onRetry={() => list.load()}
      empty={
        shown.length === 0
          ? {
              title: search.trim() ? 'No matches' : 'No draft orders',
              text: 'Create orders on behalf of your customers. Draft orders can be saved for later and sent as invoices for payment.',
              action: create,
            }
          : null
      }
      hasMore={list.rows.length < list.total}
      loadingMore={list.loadingMore}
      onMore={list.loadMore}
    >
      <ul className="ol-cards" aria-label="Draft orders">
        {shown.map((d) => (
          <li
            key={d._id}
            className="ol-card"
            onClick={() => navigate(`/create-order?draft_id=${encodeURIComponent(d._id)}`)}
          >
            <div className="ol-card-main">
              <span className="ol-card-title">{d.order_number ?? d._id}</span>
              <span className="ol-card-meta">
                <span>{customerName(d, 'No customer')}</span>
                <span>{itemsSummary(d, 'list')}</span>
                <span>{relativeDay(d.updated_at ?? d.created_at, now)}</span>
              </span>
            </div>
            <strong>{money2(d.total)}</strong>
            <Button
              variant="plain"
              size="sm"
              aria-label={`Delete draft ${d.order_number ?? d._id}`}
              onClick={(e) => {
                e.stopPropagation();
                setDeleting(d);
              }}
            >
              Delete
            </Button>
          </li>
        ))}
      </ul>
      {deleting ? (
        <ConfirmDialog
          open
          onOpenChange={(next) => {
            if (!next) setDeleting(null);
          }}
          title="Delete draft?"
          message={`${deleting.order_number ?? deleting._id} will be permanently removed.`}
          confirmLabel="Delete"
          cancelLabel="Cancel"
          destructive
          onConfirm={() => {
            void remove(deleting);
          }}
        />
      ) : null}
    </ListScreen>
  );
}

export default function DraftOrdersScreen() {
  return (
    <OrdersGate>
      <DraftOrdersScreenBody />
    </OrdersGate>
  );
}
