// The order rows: a table with the chosen columns on wide screens, cards on phones.
import type { ReactNode } from 'react';
import { EmptyState, ErrorState, Skeleton, space } from '../../../../../components';
import { SpecBadge } from '../../../../../components/orders';
import {
  etimsBadge,
  fulfillmentBadge,
  isCancelled,
  itemsSummary,
  lineImage,
  listMoney,
  paymentBadge,
  tabChannel,
  tabDate,
  textCell,
  customerName,
  NONE,
  type ColumnKey,
  type ColumnSetting,
  type SortField,
  type SortState,
} from '../../../../../services/orders';
import type { Order } from '../../../../../services/records';

export interface OrderRowsProps {
  rows: Order[];
  columns: ColumnSetting[];
  sort: SortState;
  onSortBy: (field: SortField) => void;
  selected: ReadonlySet<string>;
  onSelect: (id: string, on: boolean) => void;
  onSelectAll: () => void;
  onOpen: (id: string) => void;
  loading: boolean;
  failed: boolean;
  onRetry: () => void;
  compact: boolean;
  narrowed: boolean;
  search: string;
}

const numberOf = (o: Order) => String(o.order_number ?? o._id);

function Refused({ order }: { order: Order }) {
  return order.sync_rejected_reason ? (
    <span className="ol-critical" style={{ display: 'block', fontSize: 12, whiteSpace: 'normal' }}>
      Not accepted: {order.sync_rejected_reason}
    </span>
  ) : null;
}

function cell(key: ColumnKey, o: Order, onOpen: (id: string) => void): ReactNode {
  switch (key) {
    case 'order':
      return (
        <>
          <a
            href={`/order/${o._id}`}
            onClick={(e) => {
              e.preventDefault();
              e.stopPropagation();
              onOpen(o._id);
            }}
            className="ol-card-title"
          >
            {numberOf(o)}
          </a>
          <Refused order={o} />
        </>
      );
    case 'channel':
      return tabChannel(o);
    case 'total':
      return listMoney(o.total, o.currency);
    case 'payment_status':
      return <SpecBadge spec={paymentBadge(o, 'tab')} />;
    case 'fulfillment_status':
      return <SpecBadge spec={fulfillmentBadge(o, 'tab')} />;
    case 'items':
      return itemsSummary(o, 'tab');
    case 'etims_status':
      return etimsBadge(o, 'tab') ? (
        <SpecBadge spec={etimsBadge(o, 'tab')} />
      ) : (
        <span className="ol-subdued">{NONE}</span>
      );
    default:
      return textCell(key, o);
  }
}

export function OrderRows(props: OrderRowsProps) {
  const { rows, loading, failed, onRetry, narrowed, search } = props;
  if (loading && rows.length === 0)
    return (
      <div
        style={{ padding: space[4], display: 'flex', flexDirection: 'column', gap: space[3] }}
        aria-busy="true"
      >
        {Array.from({ length: 5 }, (_, i) => (
          <Skeleton key={i} height={40} />
        ))}
      </div>
    );
  if (failed)
    return (
      <ErrorState
        message={
          <>
            Unable to load orders
            <br />
            <span className="ol-subdued">Check your connection and try again.</span>
          </>
        }
        onRetry={onRetry}
      />
    );
  if (rows.length === 0)
    return narrowed ? (
      <EmptyState title="No matching orders">
        {search ? `No orders matching “${search}”` : 'Try changing your filters or date range.'}
      </EmptyState>
    ) : (
      <EmptyState title="No orders yet">
        When customers purchase your products, orders will appear here.
      </EmptyState>
    );
  return props.compact ? <Cards {...props} /> : <Table {...props} />;
}

function Table({ rows, columns, sort, onSortBy, selected, onSelect, onSelectAll, onOpen }: OrderRowsProps) {
  const visible = columns.filter((c) => c.visible);
  const allOn = rows.length > 0 && rows.every((r) => selected.has(r._id));
  return (
    <div style={{ overflowX: 'auto' }}>
      <table className="ol-table" aria-label="Orders">
        <thead>
          <tr>
            <th scope="col" style={{ width: space[7] }}>
              <input type="checkbox" aria-label="Select all orders" checked={allOn} onChange={onSelectAll} />
            </th>
            {visible.map((c) => {
              const field = c.sort;
              const current = field !== undefined && sort.field === field;
              return (
                <th
                  key={c.key}
                  scope="col"
                  aria-sort={current ? (sort.direction === 'asc' ? 'ascending' : 'descending') : undefined}
                >
                  {field ? (
                    <button type="button" className="ol-sort" onClick={() => onSortBy(field)}>
                      {c.label}
                      {current ? (sort.direction === 'asc' ? ' ↑' : ' ↓') : ''}
                    </button>
                  ) : (
                    c.label
                  )}
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody>
          {rows.map((o) => (
            <tr
              key={o._id}
              onClick={() => onOpen(o._id)}
              className={isCancelled(o) ? 'ol-struck' : undefined}
            >
              <td onClick={(e) => e.stopPropagation()}>
                <input
                  type="checkbox"
                  aria-label={`Select order ${numberOf(o)}`}
                  checked={selected.has(o._id)}
                  onChange={(e) => onSelect(o._id, e.target.checked)}
                />
              </td>
              {visible.map((c) => (
                <td key={c.key}>{cell(c.key, o, onOpen)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Cards({ rows, onOpen, selected, onSelect }: OrderRowsProps) {
  return (
    <ul className="ol-cards" aria-label="Orders">
      {rows.map((o) => {
        const image = o.items?.[0] ? lineImage(o.items[0]) : null;
        return (
          <li key={o._id} className="ol-card" onClick={() => onOpen(o._id)}>
            <input
              type="checkbox"
              aria-label={`Select order ${numberOf(o)}`}
              checked={selected.has(o._id)}
              onClick={(e) => e.stopPropagation()}
              onChange={(e) => onSelect(o._id, e.target.checked)}
            />
            {image ? (
              <img className="ol-thumb" src={image} alt="" />
            ) : (
              <span className="ol-thumb" aria-hidden="true" />
            )}
            <div className={isCancelled(o) ? 'ol-card-main ol-struck' : 'ol-card-main'}>
              <a
                className="ol-card-title"
                href={`/order/${o._id}`}
                onClick={(e) => {
                  e.preventDefault();
                  e.stopPropagation();
                  onOpen(o._id);
                }}
              >
                {numberOf(o)}
              </a>
              <span className="ol-card-meta">
                <span>{tabDate(o.created_at)}</span>
                <span>{customerName(o, NONE)}</span>
              </span>
              <span className="ol-card-meta">{itemsSummary(o, 'tab')}</span>
              <Refused order={o} />
              <span className="ol-badges">
                <SpecBadge spec={paymentBadge(o, 'tab')} />
                <SpecBadge spec={fulfillmentBadge(o, 'tab')} />
                <SpecBadge spec={etimsBadge(o, 'tab')} />
              </span>
            </div>
            <strong>{listMoney(o.total, o.currency)}</strong>
          </li>
        );
      })}
    </ul>
  );
}
