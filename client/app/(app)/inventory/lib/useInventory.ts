// The inventory view's products: every page of the shop's catalogue, loaded in turn. A failed
// reload keeps the rows already shown; late answers of an earlier load are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage, productAPI } from '../../../../services/api';
import { INVENTORY_PAGE_SIZE } from '../../../../services/inventory';
import { productPage } from '../../../../services/products';
import type { Product } from '../../../../services/records';

export interface Inventory {
  products: Product[] | null;
  loading: boolean;
  error: string | null;
  reload: () => void;
}

export function useInventory(): Inventory {
  const [products, setProducts] = useState<Product[] | null>(null);
  const [settled, setSettled] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const generation = useRef(0);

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
        setProducts(all);
        setError(null);
      } catch (err) {
        if (mine !== generation.current) return;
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

  return { products, loading: !settled || refreshing, error, reload };
}
