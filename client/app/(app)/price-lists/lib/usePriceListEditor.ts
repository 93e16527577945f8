// The price-list editor's state: the loaded list as a form, its buyers' names, the products' base
// prices, and saving through the shell's unsaved-changes bar. A new list counts as changed at once.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { toast } from '../../../../components';
import { accountSearchAPI, errorMessage, priceListAPI, productAPI } from '../../../../services/api';
import {
  accountsOf,
  EMPTY_PRICE_LIST_FORM,
  formOf,
  priceListOf,
  priceListPayload,
  priceListProblem,
  type Account,
  type PriceListForm,
} from '../../../../services/inventory';
import { useUnsavedChanges, useUnsavedChangesStore } from '../../../../stores/unsavedChanges';

export function usePriceListEditor(id: string | null) {
  const navigate = useNavigate();
  const [form, setForm] = useState<PriceListForm | null>(id ? null : EMPTY_PRICE_LIST_FORM);
  const [snapshot, setSnapshot] = useState<PriceListForm | null>(null);
  /** Names of the chosen accounts; null when they could not be looked up. */
  const [accounts, setAccounts] = useState<Map<string, Account> | null>(new Map());
  const [prices, setPrices] = useState<Map<string, number>>(new Map());
  const [error, setError] = useState<string | null>(null);
  const saving = useRef(false);

  useEffect(() => {
    if (!id) return;
    let live = true;
    priceListAPI.get(id).then(
      ({ data }) => {
        const list = live ? priceListOf(data) : null;
        if (!live) return;
        if (!list) {
          toast('Failed to load price list', { tone: 'critical' });
          navigate('/price-lists', { replace: true });
          return;
        }
        const loaded = formOf(list);
        setForm(loaded);
        setSnapshot(loaded);
        // Base prices are shown for reference only; a product that cannot be read shows "—".
        const ids = [...new Set(list.rules.map((r) => r.product_id))];
        void Promise.allSettled(ids.map((pid) => productAPI.get(pid))).then((replies) => {
          if (!live) return;
          const map = new Map<string, number>();
          replies.forEach((r, i) => {
            const price = r.status === 'fulfilled' ? r.value.data.price : undefined;
            const pid = ids[i];
            if (typeof price === 'number' && pid) map.set(pid, price);
          });
          setPrices(map);
        });
        if (list.specific_buyers.length > 0)
          accountSearchAPI.resolve(list.specific_buyers).then(
            ({ data: found }) => live && setAccounts(new Map(accountsOf(found).map((a) => [a.id, a]))),
            () => live && setAccounts(null),
          );
      },
      () => {
        if (!live) return;
        toast('Failed to load price list', { tone: 'critical' });
        navigate('/price-lists', { replace: true });
      },
    );
    return () => {
      live = false;
    };
  }, [id, navigate]);

  const dirty =
    form !== null &&
    (id === null || (snapshot !== null && JSON.stringify(form) !== JSON.stringify(snapshot)));

  const leave = useCallback(() => {
    useUnsavedChangesStore.getState().clear();
    navigate('/price-lists', { replace: true });
  }, [navigate]);

  const save = useCallback(async () => {
    if (!form || saving.current) return;
    const problem = priceListProblem(form);
    if (problem) {
      setError(problem);
      toast(problem, { tone: 'critical' });
      return;
    }
    saving.current = true;
    setError(null);
    try {
      const body = priceListPayload(form);
      if (id) await priceListAPI.update(id, body);
      else await priceListAPI.create(body);
      toast(id ? 'Price list saved' : 'Price list created', { tone: 'success' });
      leave();
    } catch (err) {
      const text = errorMessage(err, 'Failed to save price list.');
      setError(text);
      toast(text, { tone: 'critical' });
    } finally {
      saving.current = false;
    }
  }, [form, id, leave]);

  const discard = useCallback(() => {
    if (!id) return leave();
    setForm(snapshot);
    setError(null);
  }, [id, leave, snapshot]);

  useUnsavedChanges({ isDirty: dirty, onSave: save, onDiscard: discard });

  const update = useCallback(
    (patch: Partial<PriceListForm>) => setForm((f) => (f ? { ...f, ...patch } : f)),
    [],
  );
  const rememberAccount = useCallback((a: Account) => setAccounts((m) => new Map(m ?? []).set(a.id, a)), []);

  return { form, update, error, accounts, rememberAccount, prices, dirty };
}
