// The picked customer's orders not yet invoiced, to gather onto this invoice.
import { Checkbox, Spinner } from '../../../../../components';
import { fmtDate, fmtMoney, type UnbilledOrder } from '../../../../../services/invoices';

export function UnbilledOrders({
  orders,
  chosen,
  mode,
  disabled,
  onToggle,
  onMode,
}: {
  orders: UnbilledOrder[] | null;
  chosen: readonly string[];
  mode: 'consolidate' | 'itemize';
  disabled: boolean;
  onToggle: (id: string, on: boolean) => void;
  onMode: (mode: 'consolidate' | 'itemize') => void;
}) {
  const count = orders?.length ?? 0;
  return (
    <section className="iv-section" aria-labelledby="iv-unbilled">
      <div>
        <h3 id="iv-unbilled" className="iv-section-title">
          UNBILLED ORDERS{count > 0 ? ` (${count})` : ''}
        </h3>
        <p className="iv-muted iv-small" style={{ margin: '4px 0 0' }}>
          Consolidate this customer&apos;s unpaid orders onto this invoice.
        </p>
      </div>
      {orders === null ? (
        <Spinner label="Loading unbilled orders" />
      ) : count === 0 ? (
        <p className="iv-muted" style={{ margin: 0 }}>
          No unbilled orders for this customer.
        </p>
      ) : (
        <ul className="iv-orders" aria-label="Unbilled orders">
          {orders.map((o) => {
            const n = o.item_count ?? 0;
            return (
              <li key={o._id}>
                <Checkbox
                  card
                  checked={chosen.includes(o._id)}
                  disabled={disabled}
                  onChange={(on) => onToggle(o._id, on)}
                  accessibleName={`Invoice order ${o.order_number}`}
                  label={
                    <span
                      style={{ display: 'flex', gap: 12, justifyContent: 'space-between', width: '100%' }}
                    >
                      <span>{o.order_number}</span>
                      <span className="iv-amount">{fmtMoney(o.total, o.currency)}</span>
                    </span>
                  }
                  description={`${o.summary_line || `${n} item${n === 1 ? '' : 's'}`} · ${fmtDate(o.created_at)}`}
                />
              </li>
            );
          })}
        </ul>
      )}
      {chosen.length > 0 ? (
        <div className="iv-terms" role="radiogroup" aria-label="How the orders appear">
          {(
            [
              ['consolidate', 'Consolidate'],
              ['itemize', 'Itemize'],
            ] as const
          ).map(([key, label]) => (
            <button
              key={key}
              type="button"
              role="radio"
              className="iv-chip"
              aria-checked={mode === key}
              disabled={disabled}
              onClick={() => onMode(key)}
            >
              {label}
            </button>
          ))}
        </div>
      ) : null}
    </section>
  );
}
