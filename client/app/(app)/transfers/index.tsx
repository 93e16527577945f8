// Transfers: stock moving between the shop's locations, with the figures of what is on the road.
import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { Button, Card, EmptyState, Notice } from '../../../components';
import { ListSearch, ListState, useDebounced } from '../../../components/lists';
import { FilterPills, MetricCards, StockHeader } from '../../../components/stock';
import {
  courierText,
  TRANSFER_FILTERS,
  transferDate,
  type Transfer,
  type TransferStatus,
} from '../../../services/inventory';
import { useResponsive } from '../../../stores/responsive';
import { TransferStatusBadge } from './components/StatusBadge';
import { useTransferList } from './lib/useTransferList';

const route = (t: Transfer) => `${t.origin_name ?? '—'} → ${t.destination_name ?? '—'}`;

function RowActions({ t, onOpen }: { t: Transfer; onOpen: (t: Transfer, receive: boolean) => void }) {
  return (
    <span className="st-row-actions" onClick={(e) => e.stopPropagation()}>
      {t.status === 'in_transit' ? (
        <Button size="sm" onClick={() => onOpen(t, true)} aria-label={`Receive stock of ${t.transfer_no}`}>
          Receive stock
        </Button>
      ) : null}
      <Button
        variant="secondary"
        size="sm"
        onClick={() => onOpen(t, false)}
        aria-label={`View ${t.transfer_no}`}
      >
        View
      </Button>
    </span>
  );
}

export default function TransfersScreen() {
  const navigate = useNavigate();
  const { isMobile } = useResponsive();
  const [search, setSearch] = useState('');
  const [status, setStatus] = useState<'all' | TransferStatus>('all');
  const query = useDebounced(search, 250);
  const list = useTransferList(query, status);
  const rows = list.rows ?? [];
  const m = list.metrics;
  const open = (t: Transfer, receive: boolean) =>
    navigate(`/transfers/${t._id}${receive ? '?receive=1' : ''}`);

  return (
    <div className="st-screen td-root">
      <StockHeader
        title="Transfers"
        subtitle="Move stock between your locations. Every unit reconciled, every hand-off logged."
        actions={<Button onClick={() => navigate('/transfers/new')}>Create transfer</Button>}
      />
      <MetricCards
        label="Transfer figures"
        metrics={[
          { label: 'Stock in transit', value: m ? String(m.stock_in_transit) : '—', hint: 'units floating' },
          { label: 'Active locations', value: m ? String(m.active_locations) : '—', hint: 'depots & stalls' },
          {
            label: 'Discrepancies (30d)',
            value: m ? String(m.discrepancies_30d) : '—',
            hint: 'units lost / damaged',
          },
        ]}
      />
      <Card padding="none">
        <div className="st-toolbar">
          <FilterPills label="Status" options={TRANSFER_FILTERS} value={status} onChange={setStatus} />
          <div className="st-search">
            <ListSearch label="Search TR#, route, courier…" value={search} onChange={setSearch} />
          </div>
        </div>
        {list.error && list.rows !== null ? (
          <Notice tone="warning" title="Could not refresh transfers">
            {list.error}
          </Notice>
        ) : null}
        <ListState
          loading={list.rows === null && list.loading}
          count={rows.length}
          failure={list.rows === null && list.error ? list.error : null}
          onRetry={list.reload}
          empty={<EmptyState title="No transfers yet. Create one to start tracking stock in motion." />}
        >
          {isMobile ? (
            <ul className="st-cards" aria-label="Transfers">
              {rows.map((t) => (
                <li key={t._id} className="st-card" onClick={() => open(t, false)}>
                  <div className="st-card-main">
                    <span className="st-card-title">
                      {t.transfer_no} <TransferStatusBadge status={t.status} />
                    </span>
                    <span className="st-card-meta">
                      <span>{route(t)}</span>
                      <span>{t.total_items} units</span>
                      <span>{transferDate(t.created_at)}</span>
                    </span>
                    <span className="st-card-meta">{courierText(t)}</span>
                  </div>
                  <RowActions t={t} onOpen={open} />
                </li>
              ))}
            </ul>
          ) : (
            <div style={{ overflowX: 'auto' }}>
              <table className="st-table" aria-label="Transfers">
                <thead>
                  <tr>
                    <th scope="col">Transfer</th>
                    <th scope="col">Route</th>
                    <th scope="col">Courier</th>
                    <th scope="col">Items</th>
                    <th scope="col">Status</th>
                    <th scope="col">Date</th>
                    <th scope="col">
                      <span className="td-visually-hidden">Actions</span>
                    </th>
                  </tr>
                </thead>
                <tbody>
                  {rows.map((t) => (
                    <tr key={t._id} onClick={() => open(t, false)}>
                      <td>
                        <a
                          className="st-link"
                          href={`/transfers/${t._id}`}
                          onClick={(e) => {
                            e.preventDefault();
                            e.stopPropagation();
                            open(t, false);
                          }}
                        >
                          {t.transfer_no}
                        </a>
                      </td>
                      <td>{route(t)}</td>
                      <td>{courierText(t)}</td>
                      <td>{t.total_items}</td>
                      <td>
                        <TransferStatusBadge status={t.status} />
                      </td>
                      <td>{transferDate(t.created_at)}</td>
                      <td>
                        <RowActions t={t} onOpen={open} />
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </ListState>
      </Card>
    </div>
  );
}
