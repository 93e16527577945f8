// The ids of the rows a list has ticked.
import { useCallback, useState } from 'react';

export interface Selection {
  selected: ReadonlySet<string>;
  select: (id: string, on: boolean) => void;
  /** Exactly these rows, or none with an empty list. */
  selectOnly: (ids: readonly string[]) => void;
  clear: () => void;
}

export function useSelection(): Selection {
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set());
  const select = useCallback((id: string, on: boolean) => {
    setSelected((s) => {
      const next = new Set(s);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });
  }, []);
  const selectOnly = useCallback((ids: readonly string[]) => setSelected(new Set(ids)), []);
  const clear = useCallback(() => setSelected(new Set()), []);
  return { selected, select, selectOnly, clear };
}
