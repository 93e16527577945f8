// The products tab's data: pages from the service, the local table when the service cannot answer,
// and the category names. Late answers for an earlier status filter are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { categoryAPI, productAPI } from '../../../../../services/api';
import {
  appendPage,
  categoriesFromReply,
  categoryNames,
  PAGE_SIZE,
  productPage,
} from '../../../../../services/products';
import type { Product } from '../../../../../services/records';
import { cachedProducts } from '../../../../../services/sync';

export interface ProductList {
  rows: Product[];
  total: number;
  loading: boolean;
  loadingMore: boolean;
  error: string | null;
  /** True when the rows come from the local table. */
  fromCache: boolean;
  categoryNames: ReadonlyMap<string, string>;
  /** Page 1 again, with the loading state. */
  reload: () => void;
  loadMore: () => void;
}

export function useProductList(status: string): ProductList {
  const [rows, setRows] = useState<Product[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(1);
  // The status the rows were loaded for; the list is loading until it matches the filter.
  const [loadedFor, setLoadedFor] = useState<string | null>(null);
  const [retrying, setRetrying] = useState(false);
  const loading = loadedFor !== status || retrying;
  const [loadingMore, setLoadingMore] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [fromCache, setFromCache] = useState(false);
  const [names, setNames] = useState<ReadonlyMap<string, string>>(new Map());
  const generation = useRef(0);

  const loadFirst = useCallback(() => {
    const mine = ++generation.current;
    const query = { page: 1, limit: PAGE_SIZE, ...(status === 'all' ? {} : { status }) };
    productAPI.listMine(query).then(
      ({ data }) => {
        if (mine !== generation.current) return;
        const first = productPage(data);
        setRows(first.rows);
        setTotal(first.total);
        setPage(1);
        setFromCache(false);
        setError(null);
        setLoadedFor(status);
        setRetrying(false);
      },
      () => {
        if (mine !== generation.current) return;
        const cached = cachedProducts(status);
        setRows(cached);
        setTotal(cached.length);
        setPage(1);
        setFromCache(cached.length > 0);
        setError(cached.length > 0 ? null : 'Unable to load products');
        setLoadedFor(status);
        setRetrying(false);
      },
    );
  }, [status]);

  useEffect(() => loadFirst(), [loadFirst]);

  const retry = useCallback(() => {
    setRetrying(true);
    loadFirst();
  }, [loadFirst]);

  useEffect(() => {
    categoryAPI.list().then(
      ({ data }) => setNames(categoryNames(categoriesFromReply(data))),
      () => undefined,
    );
  }, []);

  const loadMore = useCallback(() => {
    if (loading || loadingMore || fromCache || rows.length >= total) return;
    const mine = generation.current;
    const next = page + 1;
    setLoadingMore(true);
    const query = { page: next, limit: PAGE_SIZE, ...(status === 'all' ? {} : { status }) };
    productAPI.listMine(query).then(
      ({ data }) => {
        if (mine !== generation.current) return;
        const more = productPage(data);
        setRows((loaded) => appendPage(loaded, more.rows));
        // An empty page means the total was stale; stop asking.
        if (more.rows.length === 0) setTotal(rows.length);
        setPage(next);
        setLoadingMore(false);
      },
      () => {
        if (mine === generation.current) setLoadingMore(false);
      },
    );
  }, [fromCache, loading, loadingMore, page, rows.length, status, total]);

  return {
    rows,
    total,
    loading,
    loadingMore,
    error,
    fromCache,
    categoryNames: names,
    reload: retry,
    loadMore,
  };
}
