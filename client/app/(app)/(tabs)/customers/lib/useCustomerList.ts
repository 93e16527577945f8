// The customer list's loading: one request per segment, search and sort, where only the answer to the
// newest request counts, and the rows saved on this device when the service cannot answer.
import { useCallback, useEffect, useState } from 'react';
import { customerRows, listQuery, offlineSegment, type SortState } from '../../../../../services/customers';
import type { CustomerListQuery } from '../../../../../services/api/customers';
import type { Customer } from '../../../../../services/records';

export interface CustomerListDeps {
  list: (query: CustomerListQuery) => Promise<{ data: unknown }>;
  cached: (search: string) => Promise<Customer[]>;
}

export interface CustomerList {
  rows: Customer[];
  /** The shown rows do not answer the current segment, search and sort yet. */
  loading: boolean;
  fromCache: boolean;
  error: string | null;
  /** Asks again for the same rows; the shown ones stay until the answer comes. */
  reload: () => void;
}

interface Answer {
  key: string;
  rows: Customer[];
  fromCache: boolean;
  error: string | null;
}

export const OFFLINE_SEGMENT = "Can't reach the server. This segment shows when you're back online.";

const queryKey = (segmentId: string, search: string, sort: SortState) =>
  JSON.stringify([segmentId, search, sort.field, sort.dir]);

/** `deps` should keep its identity between renders, or every render loads again. */
export function useCustomerList(
  deps: CustomerListDeps,
  segmentId: string,
  search: string,
  sort: SortState,
): CustomerList {
  const [answer, setAnswer] = useState<Answer | null>(null);
  const [round, setRound] = useState(0);
  const key = queryKey(segmentId, search, sort);

  useEffect(() => {
    const asked = queryKey(segmentId, search, sort);
    // Cleared when the query changes, so a late answer to an earlier query is dropped.
    let current = true;
    deps.list(listQuery(segmentId, search, sort)).then(
      ({ data }) => {
        if (current) setAnswer({ key: asked, rows: customerRows(data), fromCache: false, error: null });
      },
      async () => {
        let rows: Customer[] = [];
        let error: string | null = null;
        try {
          const kept = offlineSegment(await deps.cached(search), segmentId);
          if (kept) rows = kept;
          else error = OFFLINE_SEGMENT;
        } catch {
          error = 'Failed to load customers';
        }
        if (current) setAnswer({ key: asked, rows, fromCache: true, error });
      },
    );
    return () => {
      current = false;
    };
  }, [deps, segmentId, search, sort, round]);

  const reload = useCallback(() => setRound((r) => r + 1), []);

  return {
    rows: answer?.rows ?? [],
    loading: answer?.key !== key,
    fromCache: answer?.fromCache ?? false,
    error: answer?.error ?? null,
    reload,
  };
}
