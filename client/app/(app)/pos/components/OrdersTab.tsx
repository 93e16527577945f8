// The till's sales tab over the local orders table, with the live detail sheet of one sale.
import { useEffect, useMemo, useState } from 'react';
import { Sheet, Spinner } from '../../../../components';
import { fmtMoney } from '../../../../services/money';
import type { Order } from '../../../../services/records';
import { receiptRedirectUrl, refreshNow, useSyncStatus, useSyncedTable } from '../../../../services/sync';
import {
  SALES_FILTERS,
  SALES_PAGE,
  detailTime,
  emptySalesText,
  etimsBadge,
  feeLabel,
  filterSales,
  groupSalesByDay,
  isOfflineSale,
  methodLabel,
  saleNumber,
  saleTime,
  salesSummary,
  summaryStrip,
  timeText,
  type SalesFilter,
} from '../../../../services/till/sales';
import { refundState, refundStateLabel } from '../../../../services/till/returns';
import { reprintOrder } from '../../../../stores/tender';
import { useTillShift } from '../../../../stores/tillShift';
import { itemsText } from '../model';
import { SyncEmpty } from './SyncEmpty';
import { TillIcon, type TillIconName } from './icons';

const METHOD_ICON: Record<string, TillIconName> = { mpesa: 'phone', card: 'card', cash: 'cash' };

async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    return;
  } catch {
    // No clipboard facility (or no permission): the document's copy command still works.
  }
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  document.execCommand('copy');
  area.remove();
}

function SaleRow({ sale, onOpen }: { sale: Order; onOpen: () => void }) {
  const name = sale.shipping_address?.full_name;
  const walkIn = !name || name === 'Walk-in customer';
  const badge = etimsBadge(sale);
  return (
    <button type="button" className="pos-item" onClick={onOpen}>
      <span className="pos-avatar" aria-hidden="true">
        <TillIcon name={METHOD_ICON[sale.payment?.method ?? ''] ?? 'receipt'} size={18} />
      </span>
      <span style={{ flex: 1, minWidth: 0 }}>
        <span style={{ fontWeight: 600 }}>{saleNumber(sale)}</span>{' '}
        {isOfflineSale(sale) ? <span className="pos-pill">Syncing</span> : null}
        <span className="pos-muted" style={{ display: 'block' }}>
          {`${timeText(saleTime(sale))} · ${itemsText(sale.item_count ?? sale.items?.length ?? 0)} · `}
          <span style={walkIn ? { fontStyle: 'italic' } : undefined}>{name || 'Walk-in customer'}</span>
        </span>
      </span>
      <span style={{ textAlign: 'right' }}>
        <span style={{ display: 'block', fontWeight: 700 }}>{fmtMoney(sale.total ?? 0)}</span>
        {badge ? (
          <span className="pos-pill" data-tone={badge === 'eTIMS ✓' ? 'success' : undefined}>
            {badge}
          </span>
        ) : null}
      </span>
    </button>
  );
}

function SaleDetail({
  id,
  onClose,
  onReturn,
}: {
  id: string;
  onClose: () => void;
  onReturn: (orderId: string) => void;
}) {
  // Follows the row live, so a sale that syncs meanwhile shows its new number and receipt state.
  const sale = useSyncedTable('orders', (rows) => rows.find((o) => o._id === id) ?? null);
  const refunds = useSyncedTable('refunds');
  const saleRefunds = refunds.filter((r) => r.order_id === id && !r.deleted_at);
  const [copied, setCopied] = useState(false);
  const [printNotice, setPrintNotice] = useState('');
  useEffect(() => {
    if (!copied) return;
    const t = setTimeout(() => setCopied(false), 2000);
    return () => clearTimeout(t);
  }, [copied]);
  if (!sale) return null;
  const now = new Date();
  const method = sale.payment?.method;
  const link = sale.client_uuid ? receiptRedirectUrl(sale.client_uuid) : null;
  const copy = () => void copyText(link ?? '').then(() => setCopied(true));
  const money = (n: number | undefined) => fmtMoney(n ?? 0);
  return (
    <Sheet open onOpenChange={(open) => !open && onClose()} side="right" title={sale.order_number || 'Sale'}>
      <div className="pos-detail pos-dialog-stack">
        <p className="pos-muted">{detailTime(saleTime(sale), now)}</p>
        <div className="pos-filters">
          {isOfflineSale(sale) ? (
            <span className="pos-pill">Syncing</span>
          ) : (
            <span
              className="pos-pill"
              data-tone={sale.etims_sync_status === 'synced' ? 'success' : undefined}
            >
              {sale.etims_sync_status === 'synced' ? 'eTIMS synced' : 'eTIMS pending'}
            </span>
          )}
          <span
            className="pos-pill"
            data-tone="success"
          >{`${methodLabel(method)}${sale.payment?.status === 'paid' ? ' · paid' : ''}`}</span>
          {sale.location_name ? <span className="pos-pill">{sale.location_name}</span> : null}
          {refundStateLabel(refundState(sale, refunds)) ? (
            <span className="pos-pill">{refundStateLabel(refundState(sale, refunds))}</span>
          ) : null}
        </div>
        <div className="pos-filters">
          <button
            type="button"
            className="pos-chip"
            onClick={() => void reprintOrder(sale).then(setPrintNotice)}
          >
            Reprint receipt
          </button>
          {sale.payment?.status === 'paid' ? (
            <button type="button" className="pos-chip" onClick={() => onReturn(sale._id)}>
              Return items
            </button>
          ) : null}
        </div>
        {printNotice ? (
          <p className="pos-error" role="alert">
            {printNotice}
          </p>
        ) : null}
        <h3>Items</h3>
        {sale.items?.length ? (
          <dl>
            {sale.items.map((item, i) => (
              <div key={i} style={{ display: 'contents' }}>
                <dt>
                  {item.title || 'Item'}
                  {item.variant_name ? ` · ${item.variant_name}` : ''}
                  <span
                    className="pos-muted"
                    style={{ display: 'block' }}
                  >{`${item.quantity ?? 0} × ${money(item.price)}`}</span>
                </dt>
                <dd>{money(item.subtotal ?? (item.price ?? 0) * (item.quantity ?? 0))}</dd>
              </div>
            ))}
          </dl>
        ) : (
          <p className="pos-muted">No line items</p>
        )}
        <h3>Totals</h3>
        <dl>
          <dt>Subtotal</dt>
          <dd>{money(sale.subtotal)}</dd>
          {(sale.discount ?? 0) > 0 ? (
            <>
              <dt>Discount</dt>
              <dd>{`-${money(sale.discount)}`}</dd>
            </>
          ) : null}
          {(sale.shipping_cost ?? 0) > 0 ? (
            <>
              <dt>Shipping</dt>
              <dd>{money(sale.shipping_cost)}</dd>
            </>
          ) : null}
          {(sale.service_fee ?? 0) > 0 ? (
            <>
              <dt>{feeLabel(sale)}</dt>
              <dd>{money(sale.service_fee)}</dd>
            </>
          ) : null}
          <dt>
            <strong>Total</strong>
          </dt>
          <dd>
            <strong>{money(sale.total)}</strong>
          </dd>
        </dl>
        {sale.payment?.mpesa_receipt || sale.payment?.paid_at ? (
          <>
            <h3>Payment</h3>
            <dl>
              {sale.payment.mpesa_receipt ? (
                <>
                  <dt>M-Pesa ref</dt>
                  <dd>{sale.payment.mpesa_receipt}</dd>
                </>
              ) : null}
              {sale.payment.paid_at ? (
                <>
                  <dt>Paid</dt>
                  <dd>{detailTime(sale.payment.paid_at, now)}</dd>
                </>
              ) : null}
            </dl>
          </>
        ) : null}
        {sale.payments && sale.payments.length > 1 ? (
          <>
            <h3>Paid by</h3>
            <dl>
              {sale.payments.map((p, i) => (
                <div key={i} style={{ display: 'contents' }}>
                  <dt>{`${methodLabel(p.method)}${p.reference ? ` · ${p.reference}` : ''}`}</dt>
                  <dd>{money(p.amount)}</dd>
                </div>
              ))}
            </dl>
          </>
        ) : null}
        {saleRefunds.length > 0 ? (
          <>
            <h3>Refunds</h3>
            <ul className="pos-list" aria-label="Refunds">
              {saleRefunds.map((r) => (
                <li key={r._id} className="pos-return-line">
                  <span>
                    {`${money(r.amount)} · ${methodLabel(r.method)}`}
                    <span className="pos-muted" style={{ display: 'block' }}>
                      {r.credit_note_number ? `Credit note ${r.credit_note_number}` : 'Credit note pending'}
                    </span>
                  </span>
                  <button
                    type="button"
                    className="pos-chip"
                    onClick={() => void useTillShift.getState().printCreditNote(r, sale).then(setPrintNotice)}
                  >
                    Print credit note
                  </button>
                </li>
              ))}
            </ul>
          </>
        ) : null}
        <h3>Customer</h3>
        <dl>
          <dt>Name</dt>
          <dd>{sale.shipping_address?.full_name || 'Walk-in customer'}</dd>
          {sale.shipping_address?.phone ? (
            <>
              <dt>Phone</dt>
              <dd>{sale.shipping_address.phone}</dd>
            </>
          ) : null}
          {sale.shipping_address?.email ? (
            <>
              <dt>Email</dt>
              <dd>{sale.shipping_address.email}</dd>
            </>
          ) : null}
        </dl>
        {sale.notes ? (
          <>
            <h3>Notes</h3>
            <p>{sale.notes}</p>
          </>
        ) : null}
        {link ? (
          <div className="pos-filters">
            <button type="button" className="pos-chip" onClick={copy}>
              {copied ? 'Link copied' : 'Share'}
            </button>
            <button type="button" className="pos-chip" onClick={copy}>
              {copied ? 'Link copied' : 'Copy link'}
            </button>
            <button
              type="button"
              className="pos-chip"
              onClick={() => window.open(link, '_blank', 'noopener')}
            >
              Open
            </button>
          </div>
        ) : (
          <p className="pos-muted">
            {isOfflineSale(sale)
              ? 'Receipt link becomes available once this sale syncs.'
              : 'No receipt link available for this sale.'}
          </p>
        )}
      </div>
    </Sheet>
  );
}

export function OrdersTab({ onReturn }: { onReturn: (orderId: string) => void }) {
  const rows = useSyncedTable('orders');
  const status = useSyncStatus();
  const [filter, setFilter] = useState<SalesFilter>('all');
  const [search, setSearch] = useState('');
  const [limit, setLimit] = useState(SALES_PAGE);
  const [openId, setOpenId] = useState<string | null>(null);
  const [refreshing, setRefreshing] = useState(false);
  // Today is read again whenever the table changes, so a till left open past midnight catches up.
  const view = useMemo(() => {
    const now = new Date();
    const dated = filterSales(rows, filter, search, now).filter((o) => saleTime(o) !== '');
    return {
      groups: groupSalesByDay(dated.slice(0, limit), now),
      strip: summaryStrip(salesSummary(rows, now)),
      unsynced: rows.filter(isOfflineSale).length,
      remaining: dated.length - limit,
    };
  }, [rows, filter, search, limit]);
  const { groups, strip, unsynced, remaining } = view;
  const chooseFilter = (f: SalesFilter) => {
    setFilter(f);
    setLimit(SALES_PAGE);
  };
  const changeSearch = (text: string) => {
    setSearch(text);
    setLimit(SALES_PAGE);
  };

  const refresh = () => {
    setRefreshing(true);
    void refreshNow()
      .catch(() => undefined)
      .finally(() => setRefreshing(false));
  };

  return (
    <div className="pos-tab">
      <dl className="pos-strip" aria-label="Today">
        {strip.map((s) => (
          <div key={s.label}>
            <dt>{s.label}</dt>
            <dd>{s.value}</dd>
          </div>
        ))}
      </dl>
      <div style={{ display: 'flex', gap: 8 }}>
        <input
          className="pos-search"
          type="search"
          placeholder="Search sales"
          aria-label="Search sales"
          value={search}
          onChange={(e) => changeSearch(e.target.value)}
        />
        <button
          type="button"
          className="pos-chip"
          aria-label="Refresh"
          onClick={refresh}
          disabled={refreshing}
        >
          {refreshing || status.syncing ? <Spinner label={null} /> : <TillIcon name="refresh" size={18} />}
        </button>
      </div>
      <div className="pos-filters" role="toolbar" aria-label="Filters">
        {SALES_FILTERS.map((f) => (
          <button
            key={f.value}
            type="button"
            className="pos-chip"
            aria-pressed={filter === f.value}
            onClick={() => chooseFilter(f.value)}
          >
            {f.value === 'unsynced' && unsynced > 0 ? `${f.label} ${unsynced}` : f.label}
          </button>
        ))}
      </div>
      {groups.length === 0 ? (
        <SyncEmpty
          icon={<TillIcon name="receipt" size={40} />}
          emptyText={emptySalesText(filter, '')}
          searchQuery={search}
          searchText={emptySalesText(filter, search)}
        />
      ) : (
        groups.map((g) => (
          <ul key={g.key} className="pos-list" aria-label={g.label}>
            <li className="pos-list-head">
              <span>{g.label}</span>
              <span>{g.countLabel}</span>
            </li>
            {g.sales.map((o) => (
              <li key={o._id}>
                <SaleRow sale={o} onOpen={() => setOpenId(o._id)} />
              </li>
            ))}
          </ul>
        ))
      )}
      {remaining > 0 ? (
        <button
          type="button"
          className="pos-chip"
          style={{ alignSelf: 'center' }}
          onClick={() => setLimit((n) => n + SALES_PAGE)}
        >
          {`Load ${Math.min(SALES_PAGE, remaining)} older`}
        </button>
      ) : null}
      {openId ? (
        <SaleDetail
          id={openId}
          onClose={() => setOpenId(null)}
          onReturn={(orderId) => {
            setOpenId(null);
            onReturn(orderId);
          }}
        />
      ) : null}
    </div>
  );
}
