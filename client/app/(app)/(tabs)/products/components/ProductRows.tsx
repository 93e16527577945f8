// The product rows: a table on wide screens, a list of cards on phones.
import type { ReactNode } from 'react';
import { Badge, EmptyState } from '../../../../../components';
import { ListState, ListTable, type ListTableBinding } from '../../../../../components/lists';
import { productImage } from '../../../../../services/money';
import {
  categoryOf,
  inventoryText,
  NONE,
  priceText,
  statusBadge,
  type ColumnKey,
  type ColumnSetting,
  type SortField,
} from '../../../../../services/products';
import type { Product } from '../../../../../services/records';
import { space } from '../../../../../components/theme/tokens';

export interface ProductRowsProps {
  table: ListTableBinding<Product, ColumnSetting, SortField>;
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
  const { table, loading, error, onRetry, searching, categoryNames, shopCurrency, onOpen } = props;
  return (
    <ListState
      loading={loading}
      count={table.rows.length}
      failure={
        error ? (
          <>
            {error}
            <br />
            Check your connection and try again.
          </>
        ) : null
      }
      onRetry={onRetry}
      empty={
        searching ? (
          <EmptyState title="No products found">Try another search.</EmptyState>
        ) : (
          <EmptyState title="No products yet">Add your first product to start selling.</EmptyState>
        )
      }
    >
      {props.compact ? (
        <Cards {...props} />
      ) : (
        <ListTable
          {...table}
          label="Products"
          classPrefix="pl"
          selectAllLabel="Select all products"
          selectLabel={(p) => `Select ${p.title ?? 'product'}`}
          cell={(c, p) =>
            c.key === 'product' ? (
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
            )
          }
          onOpen={onOpen}
        />
      )}
    </ListState>
  );
}

function Cards({ table: { rows }, onOpen, categoryNames, shopCurrency }: ProductRowsProps) {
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
