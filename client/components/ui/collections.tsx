import type { ReactNode } from 'react';
import { ensureStyles } from '../theme/styles';
import { EmptyState, ErrorState, Skeleton } from './display';

ensureStyles();

/** What a list or table shows besides its rows: loading first, then a failure, then the empty text. */
interface CollectionStates {
  loading?: boolean;
  error?: ReactNode;
  onRetry?: () => void;
  emptyTitle?: ReactNode;
  emptyText?: ReactNode;
  emptyAction?: ReactNode;
}

export type CollectionView = 'loading' | 'error' | 'empty' | 'rows';

export function collectionView(
  loading: boolean | undefined,
  error: ReactNode,
  count: number,
): CollectionView {
  if (loading && count === 0) return 'loading';
  if (error) return 'error';
  return count === 0 ? 'empty' : 'rows';
}

export interface ListProps<T> extends CollectionStates {
  /** Accessible name of the list. */
  label: string;
  items: readonly T[];
  keyOf: (item: T) => string;
  renderItem: (item: T) => ReactNode;
  skeletonRows?: number;
}

export function List<T>({
  label,
  items,
  keyOf,
  renderItem,
  loading,
  error,
  onRetry,
  emptyTitle = 'Nothing here yet',
  emptyText,
  emptyAction,
  skeletonRows = 3,
}: ListProps<T>) {
  const view = collectionView(loading, error, items.length);
  if (view === 'error') return <ErrorState message={error} onRetry={onRetry} />;
  if (view === 'empty')
    return (
      <EmptyState title={emptyTitle} action={emptyAction}>
        {emptyText}
      </EmptyState>
    );
  return (
    <ul className="td-list" aria-label={label} aria-busy={view === 'loading' || undefined}>
      {view === 'loading'
        ? Array.from({ length: skeletonRows }, (_, i) => (
            <li key={i} className="td-list-item" aria-hidden="true">
              <Skeleton width={40} height={40} radius={10} />
              <span style={{ flex: 1, display: 'flex', flexDirection: 'column', gap: 6 }}>
                <Skeleton width="50%" />
                <Skeleton width="30%" height={12} />
              </span>
            </li>
          ))
        : items.map((item) => (
            <li key={keyOf(item)} className="td-list-item">
              {renderItem(item)}
            </li>
          ))}
    </ul>
  );
}

export interface Column<T> {
  key: string;
  header: ReactNode;
  render: (row: T) => ReactNode;
  /** Amounts and counts line up on the right. */
  align?: 'start' | 'end';
}

export interface DataTableProps<T> extends CollectionStates {
  /** Accessible name of the table. */
  label: string;
  columns: readonly Column<T>[];
  rows: readonly T[];
  rowKey: (row: T) => string;
  skeletonRows?: number;
}

export function DataTable<T>({
  label,
  columns,
  rows,
  rowKey,
  loading,
  error,
  onRetry,
  emptyTitle = 'Nothing here yet',
  emptyText,
  emptyAction,
  skeletonRows = 4,
}: DataTableProps<T>) {
  const view = collectionView(loading, error, rows.length);
  return (
    <div className="td-table-wrap">
      <table className="td-table" aria-label={label} aria-busy={view === 'loading' || undefined}>
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c.key} scope="col" data-align={c.align ?? 'start'}>
                {c.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {view === 'loading'
            ? Array.from({ length: skeletonRows }, (_, i) => (
                <tr key={i} aria-hidden="true">
                  {columns.map((c) => (
                    <td key={c.key}>
                      <Skeleton width={c.align === 'end' ? '50%' : '80%'} />
                    </td>
                  ))}
                </tr>
              ))
            : null}
          {view === 'rows'
            ? rows.map((row) => (
                <tr key={rowKey(row)}>
                  {columns.map((c) => (
                    <td key={c.key} data-align={c.align ?? 'start'}>
                      {c.render(row)}
                    </td>
                  ))}
                </tr>
              ))
            : null}
          {view === 'error' || view === 'empty' ? (
            <tr>
              <td colSpan={columns.length}>
                {view === 'error' ? (
                  <ErrorState message={error} onRetry={onRetry} />
                ) : (
                  <EmptyState title={emptyTitle} action={emptyAction}>
                    {emptyText}
                  </EmptyState>
                )}
              </td>
            </tr>
          ) : null}
        </tbody>
      </table>
    </div>
  );
}
