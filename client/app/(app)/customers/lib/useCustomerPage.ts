// A customer's page: the load with its local fallback, and the one routine every edit goes through.
// I/O comes in by injection so the fallbacks are tested against fakes.
import { useCallback, useEffect, useState } from 'react';
import { errorMessage, failureText } from '../../../../services/api/http';
import { customerOf, customerPage, type CustomerPage } from '../../../../services/customers';
import type { Customer } from '../../../../services/records';

export interface CustomerPageDeps {
  get: (id: string) => Promise<{ data: unknown }>;
  update: (id: string, changes: Record<string, unknown>) => Promise<{ data: unknown }>;
  /** The row of the local customers table, once the tables are read. */
  localRow: (id: string) => Promise<Customer | null>;
  saveOffline: (id: string, changes: Record<string, unknown>) => Promise<void>;
  isNetworkError: (err: unknown) => boolean;
  /** The "Saved offline" notice. */
  savedOffline: () => void;
}

export type SaveOutcome = { ok: true; offline: boolean } | { ok: false; error: string };

export interface CustomerPageState {
  page: CustomerPage | null;
  loading: boolean;
  error: string | null;
  /** Shown from this device's table, without statistics. */
  fromCache: boolean;
  reload: () => void;
  save: (changes: Partial<Customer>) => Promise<SaveOutcome>;
}

interface Loaded {
  round: number;
  page: CustomerPage | null;
  fromCache: boolean;
  error: string | null;
}

export const SAVE_FALLBACK = "Couldn't save. Please try again.";

const saveError = (err: unknown): string => failureText(err, SAVE_FALLBACK);

/** `deps` should keep its identity between renders, or every render loads again. */
export function useCustomerPage(deps: CustomerPageDeps, id: string): CustomerPageState {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [round, setRound] = useState(0);

  useEffect(() => {
    let current = true;
    deps.get(id).then(
      ({ data }) => {
        if (!current) return;
        const page = customerPage(data);
        setLoaded({ round, page, fromCache: false, error: page ? null : 'Failed to load customer' });
      },
      async (err: unknown) => {
        const local = deps.isNetworkError(err) ? await deps.localRow(id).catch(() => null) : null;
        if (!current) return;
        if (local)
          setLoaded({
            round,
            page: { customer: local, stats: null, orders: [], lastOrder: null, timeline: [] },
            fromCache: true,
            error: null,
          });
        else
          setLoaded({
            round,
            page: null,
            fromCache: false,
            error: errorMessage(err, 'Failed to load customer'),
          });
      },
    );
    return () => {
      current = false;
    };
  }, [deps, id, round]);

  const reload = useCallback(() => setRound((r) => r + 1), []);

  const merge = useCallback((changes: Partial<Customer>) => {
    setLoaded((l) =>
      l?.page ? { ...l, page: { ...l.page, customer: { ...l.page.customer, ...changes } } } : l,
    );
  }, []);

  const save = useCallback(
    async (changes: Partial<Customer>): Promise<SaveOutcome> => {
      try {
        const { data } = await deps.update(id, changes);
        merge({ ...changes, ...(customerOf(data) ?? {}) });
        return { ok: true, offline: false };
      } catch (err) {
        if (!deps.isNetworkError(err)) return { ok: false, error: saveError(err) };
        try {
          await deps.saveOffline(id, changes);
        } catch (queueErr) {
          return { ok: false, error: saveError(queueErr) };
        }
        merge(changes);
        deps.savedOffline();
        return { ok: true, offline: true };
      }
    },
    [deps, id, merge],
  );

  return {
    page: loaded?.page ?? null,
    loading: loaded?.round !== round,
    error: loaded?.error ?? null,
    fromCache: loaded?.fromCache ?? false,
    reload,
    save,
  };
}
