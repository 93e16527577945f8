// A list of columns to tick and drag into order: the table's column panel and the export's column
// choice both use it.
import { Checkbox } from '../ui/controls';
import { setColumnVisible, type ListColumn } from './columns';
import { ensureListStyles } from './styles';
import { moveItem, useDragReorder } from './useDragReorder';

ensureListStyles();

export interface ColumnListProps<C extends ListColumn> {
  columns: readonly C[];
  onColumns: (columns: C[]) => void;
  /** The list's accessible name. */
  label: string;
}

export function ColumnList<C extends ListColumn>({ columns, onColumns, label }: ColumnListProps<C>) {
  const drag = useDragReorder((from, to) => onColumns(moveItem(columns, from, to)));
  return (
    <ul className="ls-columns" aria-label={label}>
      {columns.map((column, index) => (
        <li key={column.key} className="ls-column" {...drag(index)}>
          <span aria-hidden="true">⋮⋮</span>
          <Checkbox
            label={column.label}
            checked={column.visible}
            onChange={(visible) => onColumns(setColumnVisible(columns, column.key, visible))}
          />
        </li>
      ))}
    </ul>
  );
}
