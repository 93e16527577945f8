// One paged list from the service: page 1 on demand, further pages appended, an optional local
// stand-in when page 1 fails, and rows that a screen may drop or put back at once. Answers that
// arrive for an earlier query are dropped.
import { useCallback, useRef, useState } from 'react';
import { appendPage, type ListPage } from '../../services/orders';

export interface PagedList<T> {
  rows: T[];
  total: number;
  loading: boolean;
  loadingMore: boolean;
  /** Page 1 failed and nothing stands in. */
  failed: boolean;
  /** The rows come from this device, not the service. */
  fromCache: boolean;
  load: (quiet?: boolean) => void;
  loadMore: () => void;
  setRows: (update: (rows: T[]) => T[]) => void;
}

export function usePagedList<T extends { _id: string }>(
  fetchPage: (page: number) => Promise<ListPage<T>>,
  fallback?: () => Promise<T[] | null> | T[] | null,
): PagedList<T> {
  const [rows, setRowsState] = useState<T[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(1);
  const [loading, setLoading] = useState(true);
  const [loadingMore, setLoadingMore] = useState(false);
  const [failed, setFailed] = useState(false);
  const [fromCache, setFromCache] = useState(false);
  const generation = useRef(0);
  const more = useRef(false);

  const load = useCallback(
    (quiet = false) => {
      const mine = ++generation.current;
      more.current = false;
      setLoadingMore(false);
      if (!quiet) setLoading(true);
      fetchPage(1).then(
        (first) => {
          if (mine !== generation.current) return;
          setRowsState(first.rows);
          setTotal(first.total);
          setPage(1);
          setFailed(false);
          setFromCache(false);
          setLoading(false);
        },
        async () => {
          let cached: T[] | null = null;
          try {
            cached = (await fallback?.()) ?? null;
          } catch {
            cached = null;
          }
          if (mine !== generation.current) return;
          const usable = cached ?? [];
          setRowsState(usable);
          setTotal(usable.length);
          setPage(1);
          setFailed(usable.length === 0);
          setFromCache(usable.length > 0);
          setLoading(false);
        },
      );
    },
    [fetchPage, fallback],
  );

  const loadMore = useCallback(() => {
    if (loading || more.current || fromCache || failed || rows.length >= total) return;
    const mine = generation.current;
    const next = page + 1;
    more.current = true;
    setLoadingMore(true);
    fetchPage(next).then(
      (answer) => {
        if (mine !== generation.current) return;
        setRowsState((loaded) => appendPage(loaded, answer.rows));
        // An empty page means the count was stale: stop asking.
        if (answer.rows.length === 0) setTotal(rows.length);
        setPage(next);
        more.current = false;
        setLoadingMore(false);
      },
      () => {
        if (mine !== generation.current) return;
        more.current = false;
        setLoadingMore(false);
      },
    );
  }, [failed, fetchPage, fromCache, loading, page, rows.length, total]);

  const setRows = useCallback((update: (rows: T[]) => T[]) => setRowsState(update), []);

  return { rows, total, loading, loadingMore, failed, fromCache, load, loadMore, setRows };
}
