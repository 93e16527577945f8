// The order rows: a table with the chosen columns on wide screens, cards on phones.
import type { ReactNode } from 'react';
import { EmptyState } from '../../../../../components';
import { ListState, ListTable, type ListTableBinding } from '../../../../../components/lists';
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
} from '../../../../../services/orders';
import type { Order } from '../../../../../services/records';

export interface OrderRowsProps {
  table: ListTableBinding<Order, ColumnSetting, SortField>;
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
  const { table, loading, failed, onRetry, narrowed, search } = props;
  return (
    <ListState
      loading={loading}
      count={table.rows.length}
      failure={
        failed ? (
          <>
            Unable to load orders
            <br />
            <span className="ol-subdued">Check your connection and try again.</span>
          </>
        ) : null
      }
      onRetry={onRetry}
      empty={
        narrowed ? (
          <EmptyState title="No matching orders">
            {search ? `No orders matching “${search}”` : 'Try changing your filters or date range.'}
          </EmptyState>
        ) : (
          <EmptyState title="No orders yet">
            When customers purchase your products, orders will appear here.
          </EmptyState>
        )
      }
    >
      {props.compact ? (
        <Cards {...props} />
      ) : (
        <ListTable
          {...table}
          label="Orders"
          classPrefix="ol"
          selectAllLabel="Select all orders"
          selectLabel={(o) => `Select order ${numberOf(o)}`}
          cell={(c, o) => cell(c.key, o, props.onOpen)}
          onOpen={props.onOpen}
          rowClassName={(o) => (isCancelled(o) ? 'ol-struck' : undefined)}
        />
      )}
    </ListState>
  );
}

function Cards({ table: { rows, selected, onSelect }, onOpen }: OrderRowsProps) {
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
