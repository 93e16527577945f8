// The expenses set-up of the signed-in user. Answers are kept per seller, staff member and token, and
// only the latest load's answer is applied, so a late reply for another session never shows.
import { useCallback, useEffect, useRef, useState } from 'react';
import { accountingAPI, type AccountingSetup } from '../../services/api/accounting';
import { financeError } from '../../services/finance';
import { useAuthStore } from '../../stores/auth';

export interface AccountingSetupState {
  setup: AccountingSetup | null;
  error: string | null;
  loading: boolean;
  reload: () => Promise<void>;
  initialize: (date: string) => Promise<void>;
  initializing: boolean;
}

interface Loaded {
  key: string;
  setup: AccountingSetup | null;
  error: string | null;
  loading: boolean;
}

function staffIdOf(staff: unknown): string {
  const id = typeof staff === 'object' && staff !== null ? (staff as { _id?: unknown })._id : null;
  return typeof id === 'string' ? id : '';
}

export function useAccountingSetup(): AccountingSetupState {
  const key = useAuthStore((s) => `${s.seller?._id ?? ''}|${staffIdOf(s.staff)}|${s.token ?? ''}`);
  const [loaded, setLoaded] = useState<Loaded>({ key, setup: null, error: null, loading: true });
  const [initializing, setInitializing] = useState(false);
  const sequence = useRef(0);
  const currentKey = useRef(key);
  useEffect(() => {
    currentKey.current = key;
  }, [key]);

  const fetchSetup = useCallback(async () => {
    const mine = ++sequence.current;
    const apply = (next: Omit<Loaded, 'key' | 'loading'>) => {
      if (mine === sequence.current && currentKey.current === key)
        setLoaded({ key, loading: false, ...next });
    };
    try {
      apply({ setup: await accountingAPI.setup(), error: null });
    } catch (err) {
      apply({ setup: null, error: financeError(err, 'Unable to load expense settings.') });
    }
  }, [key]);

  useEffect(() => {
    void fetchSetup();
  }, [fetchSetup]);

  const reload = useCallback(async () => {
    setLoaded((s) => ({ key, setup: s.key === key ? s.setup : null, error: null, loading: true }));
    await fetchSetup();
  }, [key, fetchSetup]);

  const initialize = useCallback(
    async (date: string) => {
      setInitializing(true);
      try {
        await accountingAPI.initialize(date);
        await reload();
      } finally {
        setInitializing(false);
      }
    },
    [reload],
  );

  const mine = loaded.key === key ? loaded : { setup: null, error: null, loading: true };
  return { setup: mine.setup, error: mine.error, loading: mine.loading, reload, initialize, initializing };
}
