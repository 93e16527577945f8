import { useEffect } from 'react';

/** Loads on mount, and again quietly whenever the window comes back into view. */
export function useListLoad(load: (quiet?: boolean) => void): void {
  useEffect(() => {
    load();
    const onVisible = () => {
      if (document.visibilityState === 'visible') load(true);
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => document.removeEventListener('visibilitychange', onVisible);
  }, [load]);
}
