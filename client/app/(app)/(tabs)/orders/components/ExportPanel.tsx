// The orders file's columns: which go in and in what order, ticked and dragged like the table's.
import { Button, Dialog } from '../../../../../components';
import { ColumnList } from '../../../../../components/lists';
import {
  DEFAULT_EXPORT_COLUMNS,
  exportColumnsLikeTable,
  type ColumnSetting,
  type ExportColumn,
} from '../../../../../services/orders';

export interface ExportPanelProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  columns: readonly ExportColumn[];
  onColumns: (columns: ExportColumn[]) => void;
  /** The table's columns, for "Same as table". */
  tableColumns: readonly ColumnSetting[];
  onExport: () => void;
}

export function ExportPanel({
  open,
  onOpenChange,
  columns,
  onColumns,
  tableColumns,
  onExport,
}: ExportPanelProps) {
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Export columns"
      description="Tick the columns for the file and drag them into order."
      footer={
        <>
          <Button
            variant="plain"
            size="sm"
            onClick={() => onColumns(DEFAULT_EXPORT_COLUMNS.map((c) => ({ ...c })))}
          >
            Standard columns
          </Button>
          <Button
            variant="secondary"
            size="sm"
            onClick={() => onColumns(exportColumnsLikeTable(tableColumns, columns))}
          >
            Same as table
          </Button>
          <Button size="sm" onClick={onExport}>
            Export as CSV
          </Button>
        </>
      }
    >
      <ColumnList columns={columns} onColumns={onColumns} label="Export columns" />
    </Dialog>
  );
}
