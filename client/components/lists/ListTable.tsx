// A list's wide-screen table: a selection box per row and a header box for all of them, the chosen
// columns in their order, sortable headers, and a row tap that opens the record.
import type { ReactNode } from 'react';
import { space } from '../theme/tokens';
import type { ListColumn } from './columns';
import type { ListTableBinding } from './useListView';

export interface ListTableProps<
  R extends { _id: string },
  C extends ListColumn<string, F>,
  F extends string,
> extends ListTableBinding<R, C, F> {
  /** The table's accessible name. */
  label: string;
  /** The screen's class prefix: its style sheet draws `<prefix>-table` and `<prefix>-sort`. */
  classPrefix: string;
  selectAllLabel: string;
  /** The accessible name of a row's selection box. */
  selectLabel: (row: R) => string;
  cell: (column: C, row: R) => ReactNode;
  onOpen: (id: string) => void;
  rowClassName?: (row: R) => string | undefined;
}

export function ListTable<R extends { _id: string }, C extends ListColumn<string, F>, F extends string>({
  label,
  classPrefix,
  rows,
  columns,
  sort,
  onSortBy,
  selected,
  onSelect,
  onSelectAll,
  selectAllLabel,
  selectLabel,
  cell,
  onOpen,
  rowClassName,
}: ListTableProps<R, C, F>) {
  const visible = columns.filter((c) => c.visible);
  const allOn = rows.length > 0 && rows.every((r) => selected.has(r._id));
  return (
    <div style={{ overflowX: 'auto' }}>
      <table className={`${classPrefix}-table`} aria-label={label}>
        <thead>
          <tr>
            <th scope="col" style={{ width: space[7] }}>
              <input
                type="checkbox"
                aria-label={selectAllLabel}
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
                    <button type="button" className={`${classPrefix}-sort`} onClick={() => onSortBy(field)}>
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
          {rows.map((r) => (
            <tr key={r._id} onClick={() => onOpen(r._id)} className={rowClassName?.(r)}>
              <td onClick={(e) => e.stopPropagation()}>
                <input
                  type="checkbox"
                  aria-label={selectLabel(r)}
                  checked={selected.has(r._id)}
                  onChange={(e) => onSelect(r._id, e.target.checked)}
                />
              </td>
              {visible.map((c) => (
                <td key={c.key}>{cell(c, r)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
