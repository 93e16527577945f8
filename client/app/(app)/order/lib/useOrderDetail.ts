// Loads one order (mount it per id, so a new id starts from the loading state): from the service, else the copy on this device (see `loadFailure` for when a 404
// still shows it). Answers for an earlier id or an earlier load are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { orderAPI } from '../../../../services/api';
import { isApiError } from '../../../../services/api/http';
import { loadFailure, orderFromReply } from '../../../../services/orders';
import type { Order } from '../../../../services/records';
import { hydrateOutbox, outboxSnapshot, readTable } from '../../../../services/sync';

export type DetailState =
  | { kind: 'loading' }
  | { kind: 'ready'; order: Order; local: boolean }
  | { kind: 'error' }
  | { kind: 'gone' };

async function localStandIn(id: string, status: number | null) {
  await hydrateOutbox().catch(() => undefined);
  const queued = new Set(
    outboxSnapshot()
      .filter((e) => e.table === 'orders')
      .map((e) => e.row._id),
  );
  return loadFailure(id, status, readTable('orders'), queued);
}

export function useOrderDetail(id: string) {
  const [state, setState] = useState<DetailState>({ kind: 'loading' });
  const generation = useRef(0);

  // Sets state only when the answer is in, so the first load may run from an effect.
  const fetchOrder = useCallback(() => {
    const mine = ++generation.current;
    orderAPI.get(id).then(
      async ({ data }) => {
        const order = orderFromReply(data);
        if (order) {
          if (mine === generation.current) setState({ kind: 'ready', order, local: false });
          return;
        }
        const fallback = await localStandIn(id, null);
        if (mine !== generation.current) return;
        setState(
          fallback.kind === 'local'
            ? { kind: 'ready', order: fallback.order, local: true }
            : { kind: 'error' },
        );
      },
      async (err: unknown) => {
        const status = isApiError(err) && err.response ? err.response.status : null;
        const fallback = await localStandIn(id, status);
        if (mine !== generation.current) return;
        if (fallback.kind === 'local') setState({ kind: 'ready', order: fallback.order, local: true });
        else setState({ kind: fallback.kind });
      },
    );
  }, [id]);

  const reload = useCallback(
    (quiet = false) => {
      if (!quiet) setState({ kind: 'loading' });
      fetchOrder();
    },
    [fetchOrder],
  );

  useEffect(() => fetchOrder(), [fetchOrder]);
  return { state, reload };
}
