// The inventory view's products: every page of the shop's catalogue, loaded in turn. A failed
// reload keeps the rows already shown; with nothing shown and no service, the device's own copy
// of the products table stands in. Late answers of an earlier load are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage, productAPI } from '../../../../services/api';
import { INVENTORY_PAGE_SIZE } from '../../../../services/inventory';
import { productPage } from '../../../../services/products';
import type { Product } from '../../../../services/records';
import { cachedProducts, isNetworkError } from '../../../../services/sync';

export interface Inventory {
  products: Product[] | null;
  /** True when the rows come from this device's copy. */
  fromCache: boolean;
  loading: boolean;
  error: string | null;
  reload: () => void;
}

export function useInventory(): Inventory {
  const [products, setProducts] = useState<Product[] | null>(null);
  const [settled, setSettled] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [fromCache, setFromCache] = useState(false);
  const generation = useRef(0);
  const shown = useRef(false);

  const fetchAll = useCallback(() => {
    const mine = ++generation.current;
    void (async () => {
      const all: Product[] = [];
      try {
        for (let page = 1; ; page += 1) {
          const { data } = await productAPI.listMine({ page, limit: INVENTORY_PAGE_SIZE });
          if (mine !== generation.current) return;
          const { rows, total } = productPage(data);
          all.push(...rows);
          if (rows.length < INVENTORY_PAGE_SIZE || all.length >= total) break;
        }
        shown.current = true;
        setProducts(all);
        setFromCache(false);
        setError(null);
      } catch (err) {
        if (mine !== generation.current) return;
        const cached = isNetworkError(err) ? cachedProducts() : [];
        if (cached.length > 0 && !shown.current) {
          shown.current = true;
          setProducts(cached);
          setFromCache(true);
        }
        setError(errorMessage(err, 'Unable to load inventory'));
      } finally {
        if (mine === generation.current) {
          setSettled(true);
          setRefreshing(false);
        }
      }
    })();
  }, []);

  useEffect(() => {
    fetchAll();
    return () => {
      generation.current += 1;
    };
  }, [fetchAll]);

  const reload = useCallback(() => {
    setRefreshing(true);
    fetchAll();
  }, [fetchAll]);

  return { products, fromCache, loading: !settled || refreshing, error, reload };
}
