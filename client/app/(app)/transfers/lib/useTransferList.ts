// The transfers list: re-queried on every change of search or tab; a failed query keeps the rows
// shown and says so. Late answers of an earlier query are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage, transferAPI } from '../../../../services/api';
import { metricsOf, transfersOf, type Transfer, type TransferMetrics } from '../../../../services/inventory';

export interface TransferList {
  rows: Transfer[] | null;
  metrics: TransferMetrics | null;
  loading: boolean;
  error: string | null;
  reload: () => void;
}

export function useTransferList(search: string, status: string): TransferList {
  const [rows, setRows] = useState<Transfer[] | null>(null);
  const [metrics, setMetrics] = useState<TransferMetrics | null>(null);
  const key = `${search.trim()}|${status}`;
  const [loadedFor, setLoadedFor] = useState<string | null>(null);
  const [retrying, setRetrying] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const generation = useRef(0);

  const fetchList = useCallback(() => {
    const mine = ++generation.current;
    const q = search.trim();
    transferAPI
      .list({ limit: 100, ...(q ? { search: q } : {}), ...(status === 'all' ? {} : { status }) })
      .then(
        ({ data }) => {
          if (mine !== generation.current) return;
          setRows(transfersOf(data));
          setMetrics(metricsOf(data));
          setError(null);
        },
        (err: unknown) => {
          if (mine === generation.current) setError(errorMessage(err, 'Unable to load transfers'));
        },
      )
      .finally(() => {
        if (mine !== generation.current) return;
        setLoadedFor(`${q}|${status}`);
        setRetrying(false);
      });
  }, [search, status]);

  useEffect(() => fetchList(), [fetchList]);
  const reload = useCallback(() => {
    setRetrying(true);
    fetchList();
  }, [fetchList]);
  return { rows, metrics, loading: loadedFor !== key || retrying, error, reload };
}
