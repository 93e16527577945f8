// The customer rows: a table with sortable headers on wide screens, cards on phones. Selection boxes
// appear only where a bulk action is possible.
import { Badge, EmptyState, fontSizes } from '../index';
import { ListState } from '../lists';
import {
  displayName,
  initials,
  isSubscribed,
  listOrders,
  listSpent,
  locationOf,
  type SortField,
  type SortState,
} from '../../services/customers';
import type { Customer } from '../../services/records';
import { ensureCustomerStyles } from './styles';

ensureCustomerStyles();

export interface CustomerRowsProps {
  rows: readonly Customer[];
  sort: SortState;
  onSortBy: (field: SortField) => void;
  selectable: boolean;
  selected: ReadonlySet<string>;
  onSelect: (id: string, on: boolean) => void;
  onSelectAll: () => void;
  onOpen: (id: string) => void;
  loading: boolean;
  error: string | null;
  onRetry: () => void;
  compact: boolean;
  empty: { title: string; text: string };
}

function Avatar({ c }: { c: Customer }) {
  return (
    <span className="cu-avatar" aria-hidden="true">
      {initials(c)}
    </span>
  );
}

function Subscription({ c }: { c: Customer }) {
  return isSubscribed(c) ? <Badge tone="success">Subscribed</Badge> : <Badge>Not subscribed</Badge>;
}

function SortHeader({
  label,
  field,
  sort,
  onSortBy,
}: {
  label: string;
  field: SortField;
  sort: SortState;
  onSortBy: (f: SortField) => void;
}) {
  const active = sort.field === field;
  return (
    <button
      type="button"
      className="ol-sort"
      onClick={() => onSortBy(field)}
      aria-label={`Sort by ${label.toLowerCase()}`}
    >
      {label}
      {active ? (sort.dir === 'asc' ? ' ↑' : ' ↓') : ''}
    </button>
  );
}

export function CustomerRows(p: CustomerRowsProps) {
  return (
    <ListState
      loading={p.loading}
      count={p.rows.length}
      // Rows kept from an earlier load stay on screen when a reload fails.
      failure={p.rows.length === 0 ? p.error : null}
      onRetry={p.onRetry}
      empty={<EmptyState title={p.empty.title}>{p.empty.text}</EmptyState>}
    >
      <Rows {...p} />
    </ListState>
  );
}

function Rows(p: CustomerRowsProps) {
  const allSelected = p.rows.every((c) => p.selected.has(c._id));
  const box = (c: Customer) =>
    p.selectable ? (
      <input
        type="checkbox"
        className="cu-check"
        aria-label={`Select ${displayName(c)}`}
        checked={p.selected.has(c._id)}
        onClick={(e) => e.stopPropagation()}
        onChange={(e) => p.onSelect(c._id, e.target.checked)}
      />
    ) : null;

  if (p.compact)
    return (
      <ul className="ol-cards" aria-label="Customers">
        {p.rows.map((c) => (
          <li key={c._id} className="ol-card" onClick={() => p.onOpen(c._id)}>
            {box(c)}
            <Avatar c={c} />
            <div className="ol-card-main">
              <a
                className="ol-card-title"
                href={`/customers/${c._id}`}
                onClick={(e) => {
                  e.preventDefault();
                  e.stopPropagation();
                  p.onOpen(c._id);
                }}
              >
                {displayName(c)}
              </a>
              <span className="ol-card-meta">
                <span>{locationOf(c)}</span>
                <span>{listOrders(c)}</span>
                <span>{listSpent(c)}</span>
              </span>
              <span>
                <Subscription c={c} />
              </span>
            </div>
          </li>
        ))}
      </ul>
    );

  return (
    <div style={{ overflowX: 'auto' }}>
      <table className="ol-table" aria-label="Customers">
        <thead>
          <tr>
            {p.selectable ? (
              <th scope="col" style={{ width: 40 }}>
                <input
                  type="checkbox"
                  className="cu-check"
                  aria-label="Select all customers"
                  checked={allSelected}
                  onChange={p.onSelectAll}
                />
              </th>
            ) : null}
            <th scope="col">
              <SortHeader label="Customer" field="name" sort={p.sort} onSortBy={p.onSortBy} />
            </th>
            <th scope="col">Email subscription</th>
            <th scope="col">Location</th>
            <th scope="col" style={{ textAlign: 'right' }}>
              <SortHeader label="Orders" field="total_orders" sort={p.sort} onSortBy={p.onSortBy} />
            </th>
            <th scope="col" style={{ textAlign: 'right' }}>
              <SortHeader label="Amount spent" field="total_spent" sort={p.sort} onSortBy={p.onSortBy} />
            </th>
          </tr>
        </thead>
        <tbody>
          {p.rows.map((c) => (
            <tr key={c._id} onClick={() => p.onOpen(c._id)}>
              {p.selectable ? <td>{box(c)}</td> : null}
              <td>
                <span className="cu-who">
                  <Avatar c={c} />
                  <span className="cu-who-text">
                    <a
                      className="ol-card-title"
                      href={`/customers/${c._id}`}
                      onClick={(e) => {
                        e.preventDefault();
                        e.stopPropagation();
                        p.onOpen(c._id);
                      }}
                    >
                      {displayName(c)}
                    </a>
                    {c.email && displayName(c) !== c.email ? (
                      <span className="ol-subdued" style={{ fontSize: fontSizes[1] }}>
                        {c.email}
                      </span>
                    ) : null}
                  </span>
                </span>
              </td>
              <td>
                <Subscription c={c} />
              </td>
              <td>{locationOf(c)}</td>
              <td style={{ textAlign: 'right' }}>{listOrders(c)}</td>
              <td style={{ textAlign: 'right' }}>{listSpent(c)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
