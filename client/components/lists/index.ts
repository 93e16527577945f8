// Shared pieces of the list screens: column settings and their panel, the wide table, the list's
// loading, failure and empty states, row selection and drag-and-drop reordering.
export * from './columns';
export { ColumnList, type ColumnListProps } from './ColumnList';
export { ColumnPanel, type ColumnPanelProps } from './ColumnPanel';
export { ListTable, type ListTableProps } from './ListTable';
export { ListState, type ListStateProps } from './ListState';
export { useSelection, type Selection } from './useSelection';
export { moveItem, useDragReorder, type DragEntryProps } from './useDragReorder';
export { useListView, type ListTableBinding, type ListView, type ListViewSettings } from './useListView';
export { ListSearch, SavedOnDevice } from './parts';
export { useDebounced } from './useDebounced';
