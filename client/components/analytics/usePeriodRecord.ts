// One record per period, fetched by the section's layout. Only the reply for the latest chosen period
// is kept; a failed switch puts the previous period back so the label matches the figures on screen.
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../../services/api/http';
import type { AnalyticsPeriod } from '../../services/analytics/figures';

export interface PeriodRecord<T> {
  data: T | null;
  isLoading: boolean;
  refreshing: boolean;
  error: string | null;
  period: AnalyticsPeriod;
  setPeriod: (p: AnalyticsPeriod) => void;
  onRefresh: () => void;
  refresh: () => void;
}

export function usePeriodRecord<T>(fetch: (period: AnalyticsPeriod) => Promise<T>): PeriodRecord<T> {
  const [data, setData] = useState<T | null>(null);
  const [period, setPeriodState] = useState<AnalyticsPeriod>('30d');
  const [isLoading, setLoading] = useState(true);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const seq = useRef(0);
  const shown = useRef<AnalyticsPeriod>('30d');

  // Settles one request; a reply that is no longer the latest is dropped.
  const settle = useCallback((mine: number, p: AnalyticsPeriod, silent: boolean, request: Promise<T>) => {
    request.then(
      (record) => {
        if (mine !== seq.current) return;
        shown.current = p;
        setData(record);
        setError(null);
        setLoading(false);
        setRefreshing(false);
      },
      (e: unknown) => {
        if (mine !== seq.current) return;
        setLoading(false);
        setRefreshing(false);
        if (silent) return;
        setError(failureText(e, 'Could not load the figures'));
        setPeriodState(shown.current);
      },
    );
  }, []);

  const load = useCallback(
    (p: AnalyticsPeriod, mode: 'switch' | 'refresh' | 'silent') => {
      const mine = ++seq.current;
      if (mode === 'switch') setLoading(true);
      if (mode === 'refresh') setRefreshing(true);
      settle(mine, p, mode === 'silent', fetch(p));
    },
    [fetch, settle],
  );

  useEffect(() => {
    const counter = seq;
    settle(++counter.current, '30d', false, fetch('30d'));
    return () => {
      counter.current++;
    };
  }, [fetch, settle]);

  return {
    data,
    isLoading,
    refreshing,
    error,
    period,
    setPeriod: useCallback(
      (p: AnalyticsPeriod) => {
        setPeriodState(p);
        load(p, 'switch');
      },
      [load],
    ),
    onRefresh: useCallback(() => load(period, 'refresh'), [load, period]),
    refresh: useCallback(() => load(shown.current, 'silent'), [load]),
  };
}
