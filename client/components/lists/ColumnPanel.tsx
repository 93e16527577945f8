// The table's settings: which columns show and in what order (dragged), and the sort.
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { ColumnList } from './ColumnList';
import { flipDirection, type ListColumn, type ListSort } from './columns';

export interface ColumnPanelProps<C extends ListColumn, F extends string> {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  columns: readonly C[];
  onColumns: (columns: C[]) => void;
  sort: ListSort<F>;
  onSort: (sort: ListSort<F>) => void;
  sortLabels: Readonly<Record<F, string>>;
  /** The field the "Sort by" button moves on to. */
  nextSortField: (field: F) => F;
}

export function ColumnPanel<C extends ListColumn, F extends string>({
  open,
  onOpenChange,
  columns,
  onColumns,
  sort,
  onSort,
  sortLabels,
  nextSortField,
}: ColumnPanelProps<C, F>) {
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Columns"
      description="Drag to reorder; untick to hide."
    >
      <ColumnList columns={columns} onColumns={onColumns} label="Columns" />
      <div className="ls-panel-actions">
        <Button
          variant="secondary"
          size="sm"
          onClick={() => onSort({ ...sort, field: nextSortField(sort.field) })}
        >
          Sort by: {sortLabels[sort.field]}
        </Button>
        <Button variant="secondary" size="sm" onClick={() => onSort(flipDirection(sort))}>
          {sort.direction === 'asc' ? 'Ascending' : 'Descending'}
        </Button>
      </div>
    </Dialog>
  );
}
