// Runs the import in the store: products created one at a time through the product API, progress
// after each, and a stop that takes effect before the next product.
import { useCallback, useRef, useState } from 'react';
import { productAPI } from '../../../../services/api/products';
import { planImport, productLimitMessage, runImport } from '../../../../services/products/import';
import { useImportStore } from '../../../../stores/import';

export interface ImportRun {
  percent: number;
  done: number;
  total: number;
  stopping: boolean;
  start(): Promise<void>;
  stop(): void;
}

export function useImportRun(): ImportRun {
  const [percent, setPercent] = useState(0);
  const [done, setDone] = useState(0);
  const [total, setTotal] = useState(0);
  const [stopping, setStopping] = useState(false);
  const stopAsked = useRef(false);

  const start = useCallback(async () => {
    const store = useImportStore.getState();
    if (store.importing) return;
    const { rows, headers, mapping, errors } = store;
    const plan = planImport(rows, headers, mapping, errors);
    if (productLimitMessage(plan.groups.length)) return;
    stopAsked.current = false;
    setStopping(false);
    setPercent(0);
    setDone(0);
    setTotal(plan.groups.length);
    store.setImporting(true);
    try {
      const result = await runImport(rows, headers, mapping, plan, {
        create: (payload) => productAPI.create({ ...payload }),
        onProgress: (p, n) => {
          setPercent(p);
          setDone(n);
        },
        shouldStop: () => stopAsked.current,
      });
      useImportStore.getState().setResult(result);
    } finally {
      useImportStore.getState().setImporting(false);
    }
  }, []);

  const stop = useCallback(() => {
    stopAsked.current = true;
    setStopping(true);
  }, []);

  return { percent, done, total, stopping, start, stop };
}
