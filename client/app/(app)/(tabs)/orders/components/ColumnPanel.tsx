// The table's settings: which columns show and in what order (dragged), and the sort.
import { useState } from 'react';
import { Button, Checkbox, Dialog, space } from '../../../../../components';
import {
  moveItem,
  nextSortField,
  SORT_LABELS,
  type ColumnSetting,
  type SortState,
} from '../../../../../services/orders';

export interface ColumnPanelProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  columns: ColumnSetting[];
  onColumns: (columns: ColumnSetting[]) => void;
  sort: SortState;
  onSort: (sort: SortState) => void;
}

export function ColumnPanel({ open, onOpenChange, columns, onColumns, sort, onSort }: ColumnPanelProps) {
  const [dragging, setDragging] = useState<number | null>(null);
  const [over, setOver] = useState<number | null>(null);
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Columns"
      description="Drag to reorder; untick to hide."
    >
      <ul className="ol-columns" aria-label="Columns">
        {columns.map((column, index) => (
          <li
            key={column.key}
            className="ol-column"
            draggable
            data-over={over === index}
            onDragStart={() => setDragging(index)}
            onDragOver={(e) => {
              e.preventDefault();
              setOver(index);
            }}
            onDragEnd={() => {
              setDragging(null);
              setOver(null);
            }}
            onDrop={(e) => {
              e.preventDefault();
              if (dragging !== null) onColumns(moveItem(columns, dragging, index));
              setDragging(null);
              setOver(null);
            }}
          >
            <span aria-hidden="true">⋮⋮</span>
            <Checkbox
              label={column.label}
              checked={column.visible}
              onChange={(visible) =>
                onColumns(columns.map((c) => (c.key === column.key ? { ...c, visible } : c)))
              }
            />
          </li>
        ))}
      </ul>
      <div style={{ display: 'flex', gap: space[2], marginTop: space[3] }}>
        <Button
          variant="secondary"
          size="sm"
          onClick={() => onSort({ ...sort, field: nextSortField(sort.field) })}
        >
          Sort by: {SORT_LABELS[sort.field]}
        </Button>
        <Button
          variant="secondary"
          size="sm"
          onClick={() => onSort({ ...sort, direction: sort.direction === 'asc' ? 'desc' : 'asc' })}
        >
          {sort.direction === 'asc' ? 'Ascending' : 'Descending'}
        </Button>
      </div>
    </Dialog>
  );
}
