// Abandoned checkouts: buyers who left before paying, with recovery messages and a WhatsApp nudge.
import { useCallback, useMemo, useState } from 'react';
import { Button, Select } from '../../components';
import { failure, ListScreen, notice, useListLoad, usePagedList, OrdersGate } from '../../components/orders';
import { orderAPI } from '../../services/api';
import { errorMessage } from '../../services/api/http';
import {
  ageText,
  checkoutMetrics,
  checkoutName,
  checkoutsCsv,
  csvFileName,
  downloadCsv,
  listPage,
  money2,
  openExternal,
  PAGE_SIZE,
  RECOVERY_FILTERS,
  recoveryMessage,
  shownCheckouts,
  whatsappUrl,
  type CheckoutSort,
  type RecoveryFilter,
} from '../../services/orders';
import type { Order } from '../../services/records';

const SORTS: { value: CheckoutSort; label: string }[] = [
  { value: 'created_at', label: 'Newest first' },
  { value: 'customer', label: 'Customer' },
  { value: 'total', label: 'Total' },
];

function AbandonedCheckoutsScreenBody() {
  const fetchPage = useCallback(
    (page: number) =>
      orderAPI
        .abandonedCheckouts({ page, limit: PAGE_SIZE })
        .then(({ data }) => listPage<Order>(data, 'checkouts')),
    [],
  );
  const list = usePagedList<Order>(fetchPage);
  useListLoad(list.load);
  const [filter, setFilter] = useState<RecoveryFilter>('all');
  const [search, setSearch] = useState('');
  const [sort, setSort] = useState<CheckoutSort>('created_at');
  const [selected, setSelected] = useState<Set<string>>(new Set());
  const [sending, setSending] = useState<Set<string>>(new Set());
  const shown = useMemo(
    () => shownCheckouts(list.rows, filter, search, sort),
    [list.rows, filter, search, sort],
  );
  const metrics = checkoutMetrics(list.rows);
  const [now] = useState(() => Date.now());

  // A checkout is marked sent only once the service took the message.
  async function send(checkout: Order): Promise<boolean> {
    setSending((s) => new Set(s).add(checkout._id));
    try {
      await orderAPI.sendRecovery(checkout._id);
      const at = new Date().toISOString();
      list.setRows((rows) =>
        rows.map((r) =>
          r._id === checkout._id ? { ...r, recovery_email_sent: true, recovery_email_sent_at: at } : r,
        ),
      );
      return true;
    } catch (err) {
      failure(
        'Recovery not sent',
        errorMessage(err, `Could not send the recovery message to ${checkoutName(checkout)}.`),
      );
      return false;
    } finally {
      setSending((s) => {
        const next = new Set(s);
        next.delete(checkout._id);
        return next;
      });
    }
  }

  async function sendSelected() {
    const targets = list.rows.filter((r) => selected.has(r._id) && !r.recovery_email_sent);
    let sent = 0;
    for (const c of targets) if (await send(c)) sent += 1;
    setSelected(new Set());
    if (sent > 0) notice(sent === 1 ? 'Recovery message sent' : `${sent} recovery messages sent`);
  }

  function exportCsv() {
    const rows = shown.filter((r) => selected.has(r._id));
    const picked = rows.length > 0 ? rows : shown;
    if (picked.length === 0) {
      notice('No checkouts', 'There are no abandoned checkouts to export.', 'warning');
      return;
    }
    downloadCsv(checkoutsCsv(picked), csvFileName('abandoned-checkouts', new Date()));
  }

  return (
    <ListScreen
      title="Abandoned checkouts"
      actions={
        <>
          <Button variant="secondary" size="sm" onClick={exportCsv}>
            Export
          </Button>
          <Button size="sm" disabled={selected.size === 0} onClick={() => void sendSelected()}>
            Send recovery to selected
          </Button>
        </>
      }
      metrics={[
        { label: 'Total checkouts', value: String(metrics.count) },
        { label: 'Total value', value: money2(metrics.value, metrics.currency) },
        { label: 'Recovery sent', value: String(metrics.sent) },
        { label: 'Recovery rate', value: `${metrics.rate}%` },
      ]}
      toolbar={
        <>
          <div className="ol-pills" role="group" aria-label="Recovery">
            {RECOVERY_FILTERS.map((f) => (
              <button
                key={f.key}
                type="button"
                className="ol-pill"
                aria-pressed={filter === f.key}
                onClick={() => setFilter(f.key)}
              >
                {f.label}
              </button>
            ))}
          </div>
          <div style={{ minWidth: 160 }}>
            <Select
              label="Sort"
              labelHidden
              options={SORTS}
              value={sort}
              onChange={(v) => setSort(v as CheckoutSort)}
            />
          </div>
        </>
      }
      searchLabel="Search by customer name or email"
      search={search}
      onSearch={setSearch}
      loading={list.loading && list.rows.length === 0}
      failed={list.failed}
      failedTitle="Unable to load abandoned checkouts"
      onRetry={() => list.load()}
      empty={
        shown.length === 0
          ? {
              title: 'No abandoned checkouts',
              text: "When customers start checkout but don't complete payment, they'll appear here. You can send them a reminder email to recover the sale.",
            }
          : null
      }
      hasMore={list.rows.length < list.total}
      loadingMore={list.loadingMore}
      onMore={list.loadMore}
    >
      <ul className="ol-cards" aria-label="Abandoned checkouts">
        {shown.map((c) => {
          const name = checkoutName(c);
          const phone = c.shipping_address?.phone;
          return (
            // On a phone the total and actions wrap under the name rather than run over it.
            <li key={c._id} className="ol-card" style={{ cursor: 'default', flexWrap: 'wrap' }}>
              <input
                type="checkbox"
                aria-label={`Select ${name}`}
                checked={selected.has(c._id)}
                onChange={(e) =>
                  setSelected((s) => {
                    const next = new Set(s);
                    if (e.target.checked) next.add(c._id);
                    else next.delete(c._id);
                    return next;
                  })
                }
              />
              <div className="ol-card-main" style={{ flex: '1 1 180px' }}>
                <span className="ol-card-title" style={{ overflowWrap: 'anywhere' }}>
                  {name}
                </span>
                <span className="ol-card-meta">
                  <span>{c.shipping_address?.email || c.customer?.email || ''}</span>
                  <span>{ageText(c.created_at, now)}</span>
                  <span>{c.recovery_email_sent ? 'Recovery sent' : 'Not sent'}</span>
                </span>
              </div>
              <div
                style={{
                  display: 'flex',
                  gap: 8,
                  alignItems: 'center',
                  flexWrap: 'wrap',
                  justifyContent: 'flex-end',
                  marginLeft: 'auto',
                }}
              >
                <strong style={{ whiteSpace: 'nowrap' }}>{money2(c.total, c.currency || 'KES')}</strong>
                {phone ? (
                  <Button
                    variant="secondary"
                    size="sm"
                    onClick={() => {
                      if (!openExternal(whatsappUrl(phone, recoveryMessage(name))))
                        failure('Could not open WhatsApp');
                    }}
                  >
                    WhatsApp
                  </Button>
                ) : null}
                <Button
                  variant="secondary"
                  size="sm"
                  aria-label={`${c.recovery_email_sent ? 'Sent' : 'Send recovery'} to ${name}`}
                  disabled={c.recovery_email_sent === true}
                  loading={sending.has(c._id)}
                  onClick={() => void send(c)}
                >
                  {c.recovery_email_sent ? 'Sent' : 'Send recovery'}
                </Button>
              </div>
            </li>
          );
        })}
      </ul>
    </ListScreen>
  );
}

export default function AbandonedCheckoutsScreen() {
  return (
    <OrdersGate>
      <AbandonedCheckoutsScreenBody />
    </OrdersGate>
  );
}
