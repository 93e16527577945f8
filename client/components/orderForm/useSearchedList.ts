// A list the service searches: asked at once on opening, then 300 ms after the last keystroke, with
// the search text sent only from two characters on. A late answer to an older text is dropped.
import { useEffect, useRef, useState } from 'react';

export const SEARCH_DELAY_MS = 300;
export const MIN_SEARCH = 2;

export function searchParam(text: string): string | undefined {
  const t = text.trim();
  return t.length >= MIN_SEARCH ? t : undefined;
}

export function useSearchedList<T>(
  open: boolean,
  text: string,
  ask: (search: string | undefined) => Promise<T[]>,
  /** Rows to show before the first answer, such as the results of a code lookup. */
  initial?: T[] | null,
): { rows: T[]; loading: boolean } {
  const [rows, setRows] = useState<T[]>(initial ?? []);
  const [loading, setLoading] = useState(false);
  const askRef = useRef(ask);
  useEffect(() => {
    askRef.current = ask;
  });
  const first = useRef(true);
  const search = searchParam(text);

  useEffect(() => {
    if (!open) {
      first.current = true;
      return;
    }
    // Given rows stand until the text changes.
    if (first.current && initial) {
      first.current = false;
      return;
    }
    let live = true;
    const wait = first.current ? 0 : SEARCH_DELAY_MS;
    first.current = false;
    const timer = setTimeout(() => {
      setLoading(true);
      askRef
        .current(search)
        .then(
          (list) => live && setRows(list),
          // A failed search leaves an empty list.
          () => live && setRows([]),
        )
        .finally(() => live && setLoading(false));
    }, wait);
    return () => {
      live = false;
      clearTimeout(timer);
    };
    // `initial` is read only when the list opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, search]);

  return { rows, loading };
}
