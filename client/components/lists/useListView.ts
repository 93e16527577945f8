// A list screen's view settings: the columns and their order, the sort, the column panel and the
// ticked rows. They live only while the screen is open.
import { useCallback, useState } from 'react';
import type { ListColumn, ListSort } from './columns';
import type { ColumnPanelProps } from './ColumnPanel';
import { useSelection } from './useSelection';

export interface ListViewSettings<C extends ListColumn<string, F>, F extends string> {
  columns: readonly C[];
  sort: ListSort<F>;
  /** What a tap on a sortable header does to the sort. */
  toggleSort: (sort: ListSort<F>, field: F) => ListSort<F>;
  sortLabels: Readonly<Record<F, string>>;
  nextSortField: (field: F) => F;
}

/** What the table needs from the view for the rows it shows. */
export interface ListTableBinding<
  R extends { _id: string },
  C extends ListColumn<string, F>,
  F extends string,
> {
  rows: readonly R[];
  columns: readonly C[];
  sort: ListSort<F>;
  onSortBy: (field: F) => void;
  selected: ReadonlySet<string>;
  onSelect: (id: string, on: boolean) => void;
  onSelectAll: (on: boolean) => void;
}

export interface ListView<C extends ListColumn<string, F>, F extends string> {
  columns: readonly C[];
  sort: ListSort<F>;
  selected: ReadonlySet<string>;
  clearSelection: () => void;
  openPanel: () => void;
  panel: ColumnPanelProps<C, F>;
  table: <R extends { _id: string }>(rows: readonly R[]) => ListTableBinding<R, C, F>;
}

export function useListView<C extends ListColumn<string, F>, F extends string>(
  settings: ListViewSettings<C, F>,
): ListView<C, F> {
  const { toggleSort } = settings;
  const [columns, setColumns] = useState<C[]>(() => settings.columns.map((c) => ({ ...c })));
  const [sort, setSort] = useState<ListSort<F>>(settings.sort);
  const [panelOpen, setPanelOpen] = useState(false);
  const { selected, select, selectOnly, clear } = useSelection();
  const onSortBy = useCallback((field: F) => setSort((s) => toggleSort(s, field)), [toggleSort]);
  return {
    columns,
    sort,
    selected,
    clearSelection: clear,
    openPanel: () => setPanelOpen(true),
    panel: {
      open: panelOpen,
      onOpenChange: setPanelOpen,
      columns,
      onColumns: setColumns,
      sort,
      onSort: setSort,
      sortLabels: settings.sortLabels,
      nextSortField: settings.nextSortField,
    },
    table: (rows) => ({
      rows,
      columns,
      sort,
      onSortBy,
      selected,
      onSelect: select,
      onSelectAll: (on) => selectOnly(on ? rows.map((r) => r._id) : []),
    }),
  };
}
