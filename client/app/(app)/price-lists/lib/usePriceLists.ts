// The price lists index: up to 200 lists, reloaded after every action, and the row and bulk actions.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage, priceListAPI } from '../../../../services/api';
import { priceListsOf, type PriceList } from '../../../../services/inventory';

export function usePriceLists() {
  const [lists, setLists] = useState<PriceList[] | null>(null);
  const [settled, setSettled] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const generation = useRef(0);

  const fetchLists = useCallback(() => {
    const mine = ++generation.current;
    priceListAPI
      .list({ limit: 200 })
      .then(
        ({ data }) => {
          if (mine !== generation.current) return;
          setLists(priceListsOf(data));
          setError(null);
        },
        (err: unknown) => {
          if (mine === generation.current) setError(errorMessage(err, 'Unable to load price lists'));
        },
      )
      .finally(() => {
        if (mine !== generation.current) return;
        setSettled(true);
        setRefreshing(false);
      });
  }, []);
  useEffect(() => fetchLists(), [fetchLists]);
  const reload = useCallback(() => {
    setRefreshing(true);
    fetchLists();
  }, [fetchLists]);
  const loading = !settled || refreshing;

  /** Runs one write; answers the failure text (the service's, else the fallback) or null. */
  const act = useCallback(
    async (write: () => Promise<unknown>, fallback: string): Promise<string | null> => {
      try {
        await write();
        return null;
      } catch (err) {
        return errorMessage(err, fallback);
      } finally {
        reload();
      }
    },
    [reload],
  );

  /** Runs writes for several lists; answers whether any failed. */
  const actOnAll = useCallback(
    async (ids: readonly string[], write: (id: string) => Promise<unknown>): Promise<boolean> => {
      const results = await Promise.allSettled(ids.map((id) => write(id)));
      reload();
      return results.some((r) => r.status === 'rejected');
    },
    [reload],
  );

  return {
    lists,
    loading,
    error,
    reload,
    duplicate: (id: string) => act(() => priceListAPI.duplicate(id), 'Could not duplicate price list'),
    setActive: (id: string, on: boolean) =>
      act(() => priceListAPI.update(id, { is_active: on }), 'Could not update price list'),
    remove: (id: string) => act(() => priceListAPI.delete(id), 'Could not delete price list'),
    setAllActive: (ids: readonly string[], on: boolean) =>
      actOnAll(ids, (id) => priceListAPI.update(id, { is_active: on })),
    removeAll: (ids: readonly string[]) => actOnAll(ids, (id) => priceListAPI.delete(id)),
  };
}
