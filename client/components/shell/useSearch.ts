// The debounced search behind the command palette and the mobile search.
import { useEffect, useRef, useState } from 'react';
import { MIN_QUERY, NO_RESULTS, searchEverything, type PaletteResults } from './palette';

export interface SearchState {
  results: PaletteResults;
  /** A search for the current query is waiting or running. */
  searching: boolean;
}

export function useDebouncedSearch(query: string, delayMs: number, trimmedLength = true): SearchState {
  const [done, setDone] = useState<{ query: string; results: PaletteResults } | null>(null);
  const run = useRef(0);
  const long = (trimmedLength ? query.trim() : query).length >= MIN_QUERY;

  useEffect(() => {
    const mine = ++run.current;
    if (!long) return;
    const timer = setTimeout(() => {
      void searchEverything(query).then((results) => {
        if (mine === run.current) setDone({ query, results });
      });
    }, delayMs);
    return () => clearTimeout(timer);
  }, [query, delayMs, long]);

  if (!long) return { results: NO_RESULTS, searching: false };
  return { results: done?.results ?? NO_RESULTS, searching: done?.query !== query };
}
