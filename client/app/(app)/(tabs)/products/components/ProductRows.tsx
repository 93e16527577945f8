// The product rows: a table on wide screens, a list of cards on phones.
import type { ReactNode } from 'react';
import { Badge, EmptyState, ErrorState, Skeleton } from '../../../../../components';
import { productImage } from '../../../../../services/money';
import {
  categoryOf,
  inventoryText,
  NONE,
  priceText,
  statusBadge,
  type ColumnKey,
  type ColumnSetting,
  type SortState,
} from '../../../../../services/products';
import type { Product } from '../../../../../services/records';
import { space } from '../../../../../components/theme/tokens';

export interface ProductRowsProps {
  rows: Product[];
  columns: ColumnSetting[];
  sort: SortState;
  onSortBy: (field: NonNullable<ColumnSetting['sort']>) => void;
  selected: ReadonlySet<string>;
  onSelect: (id: string, on: boolean) => void;
  onSelectAll: (on: boolean) => void;
  categoryNames: ReadonlyMap<string, string>;
  onOpen: (id: string) => void;
  loading: boolean;
  error: string | null;
  onRetry: () => void;
  compact: boolean;
  searching: boolean;
  /** The shop's currency, for prices whose record names none. */
  shopCurrency?: string | null;
}

function Thumb({ product }: { product: Product }) {
  const url = productImage(product);
  return url ? (
    <img className="pl-thumb" src={url} alt="" />
  ) : (
    <span className="pl-thumb" aria-hidden="true" />
  );
}

function Status({ product }: { product: Product }) {
  const badge = statusBadge(product.status);
  return <Badge tone={badge.tone}>{badge.label}</Badge>;
}

function Inventory({ product }: { product: Product }) {
  const inv = inventoryText(product.stock);
  return <span className={inv.critical ? 'pl-critical' : undefined}>{inv.text}</span>;
}

function cell(
  key: ColumnKey,
  p: Product,
  names: ReadonlyMap<string, string>,
  shopCurrency?: string | null,
): ReactNode {
  switch (key) {
    case 'product':
      return (
        <span className="pl-product">
          <Thumb product={p} />
          {p.title || 'Untitled product'}
        </span>
      );
    case 'status':
      return <Status product={p} />;
    case 'inventory':
      return <Inventory product={p} />;
    case 'sku':
      return p.sku || <span className="pl-subdued">{NONE}</span>;
    case 'price':
      return priceText(p, shopCurrency);
    case 'category':
      return categoryOf(p, names) || <span className="pl-subdued">{NONE}</span>;
    case 'vendor':
      return p.brand_name || <span className="pl-subdued">{NONE}</span>;
  }
}

export function ProductRows(props: ProductRowsProps) {
  const { rows, loading, error, onRetry, searching } = props;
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
  if (error)
    return (
      <ErrorState
        message={
          <>
            {error}
            <br />
            Check your connection and try again.
          </>
        }
        onRetry={onRetry}
      />
    );
  if (rows.length === 0)
    return searching ? (
      <EmptyState title="No products found">Try another search.</EmptyState>
    ) : (
      <EmptyState title="No products yet">Add your first product to start selling.</EmptyState>
    );
  return props.compact ? <Cards {...props} /> : <Table {...props} />;
}

function Table({
  rows,
  columns,
  sort,
  onSortBy,
  selected,
  onSelect,
  onSelectAll,
  categoryNames,
  onOpen,
  shopCurrency,
}: ProductRowsProps) {
  const visible = columns.filter((c) => c.visible);
  const allOn = rows.length > 0 && rows.every((r) => selected.has(r._id));
  return (
    <div style={{ overflowX: 'auto' }}>
      <table className="pl-table" aria-label="Products">
        <thead>
          <tr>
            <th scope="col" style={{ width: space[7] }}>
              <input
                type="checkbox"
                aria-label="Select all products"
                checked={allOn}
                onChange={(e) => onSelectAll(e.target.checked)}
              />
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
                    <button type="button" className="pl-sort" onClick={() => onSortBy(field)}>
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
          {rows.map((p) => (
            <tr key={p._id} onClick={() => onOpen(p._id)}>
              <td onClick={(e) => e.stopPropagation()}>
                <input
                  type="checkbox"
                  aria-label={`Select ${p.title ?? 'product'}`}
                  checked={selected.has(p._id)}
                  onChange={(e) => onSelect(p._id, e.target.checked)}
                />
              </td>
              {visible.map((c) => (
                <td key={c.key}>
                  {c.key === 'product' ? (
                    <a
                      href={`/product/${p._id}`}
                      onClick={(e) => {
                        e.preventDefault();
                        onOpen(p._id);
                      }}
                      style={{ color: 'inherit', textDecoration: 'none' }}
                    >
                      {cell(c.key, p, categoryNames, shopCurrency)}
                    </a>
                  ) : (
                    cell(c.key, p, categoryNames, shopCurrency)
                  )}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Cards({ rows, onOpen, categoryNames, shopCurrency }: ProductRowsProps) {
  return (
    <ul className="pl-cards" aria-label="Products">
      {rows.map((p) => (
        <li key={p._id} className="pl-card" onClick={() => onOpen(p._id)}>
          <Thumb product={p} />
          <div className="pl-card-main">
            <a
              className="pl-card-title"
              href={`/product/${p._id}`}
              onClick={(e) => {
                e.preventDefault();
                onOpen(p._id);
              }}
              style={{ color: 'inherit', textDecoration: 'none' }}
            >
              {p.title || 'Untitled product'}
            </a>
            <span className="pl-card-meta">
              <Inventory product={p} />
              <span>{categoryOf(p, categoryNames) || NONE}</span>
            </span>
          </div>
          <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'flex-end', gap: space[1] }}>
            <span>{priceText(p, shopCurrency)}</span>
            <Status product={p} />
          </div>
        </li>
      ))}
    </ul>
  );
}
