// The column settings a list table and its column panel share.
export interface ListColumn<K extends string = string, F extends string = string> {
  key: K;
  label: string;
  visible: boolean;
  /** The sort field a tap on this column's header chooses; absent when it does not sort. */
  sort?: F;
}

export interface ListSort<F extends string = string> {
  field: F;
  direction: 'asc' | 'desc';
}

/** The same columns with one shown or hidden. */
export function setColumnVisible<C extends ListColumn>(
  columns: readonly C[],
  key: string,
  visible: boolean,
): C[] {
  return columns.map((c) => (c.key === key ? { ...c, visible } : c));
}

export const flipDirection = <F extends string>(sort: ListSort<F>): ListSort<F> => ({
  ...sort,
  direction: sort.direction === 'asc' ? 'desc' : 'asc',
});
