// The order form's side of an order draft: asks before replacing work in progress, then fills the form
// from the shop's own records and says what still needs a decision.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { customerAPI } from '../../services/api/customers';
import { productAPI } from '../../services/api/products';
import type { IvraOrderAction } from '../../services/ivra/contract';
import {
  resolveIvraOrderDraft,
  type IvraOrderLookups,
  type IvraResolvedOrder,
} from '../../services/ivra/orderDraft';
import { useIvraOrderDraftStore } from '../../stores/ivraDrafts';

export type IvraHandoffStatus = 'idle' | 'pending' | 'loading' | 'ready' | 'error';

export interface IvraOrderHandoffOptions {
  /** Every value of the `ivraOrderDraft` parameter. */
  param: readonly string[];
  /** Why the form cannot take a draft now, or null. */
  conflict?: string | null;
  lookups?: IvraOrderLookups;
  apply(order: IvraResolvedOrder): void;
  hasWork: boolean;
  busy: boolean;
}

export interface IvraOrderHandoff {
  status: IvraHandoffStatus;
  message: string | null;
  issues: string[];
  replace(): void;
  keep(): void;
  dismiss(): void;
}

export const IVRA_ORDER_APPLIED =
  'Prepared by Ivra. Review the customer, items, prices, branch and payment before choosing Create order. Nothing has been created, paid or sent yet.';

const DEFAULT_LOOKUPS: IvraOrderLookups = {
  customer: async (id) => (await customerAPI.get(id)).data,
  product: async (id) => (await productAPI.get(id)).data,
};

export function useIvraOrderHandoff(options: IvraOrderHandoffOptions): IvraOrderHandoff {
  const { param } = options;
  const [status, setStatus] = useState<IvraHandoffStatus>('idle');
  const [message, setMessage] = useState<string | null>(null);
  const [issues, setIssues] = useState<string[]>([]);
  const latest = useRef(0);
  const seen = useRef<string | null>(null);
  const waiting = useRef<{ key: string; draft: IvraOrderAction } | null>(null);
  const live = useRef(options);
  useLayoutEffect(() => {
    live.current = options;
  });

  const resolve = useCallback(async (key: string, draft: IvraOrderAction) => {
    const run = ++latest.current;
    setStatus('loading');
    setMessage("Loading Ivra's order draft from your store...");
    setIssues([]);
    try {
      const order = await resolveIvraOrderDraft(draft, live.current.lookups ?? DEFAULT_LOOKUPS);
      if (run !== latest.current) return;
      live.current.apply(order);
      useIvraOrderDraftStore.getState().discard(key);
      setStatus('ready');
      setMessage(IVRA_ORDER_APPLIED);
      setIssues(order.issues);
    } catch {
      if (run !== latest.current) return;
      setStatus('error');
      setMessage("Unable to load Ivra's order draft. Ask Ivra to prepare it again.");
    }
  }, []);

  const paramKey = param.join('\n');
  useEffect(() => {
    if (!paramKey || seen.current === paramKey) return;
    seen.current = paramKey;
    const fail = (text: string) => {
      setStatus('error');
      setMessage(text);
    };
    // Read once per new link; the form's state at that moment decides whether to ask first.
    void (async () => {
      const keys = paramKey.split('\n');
      const key = keys.length === 1 ? keys[0] : undefined;
      if (!key) return fail('Invalid Ivra order draft link.');
      const now = live.current;
      if (now.conflict) return fail(now.conflict);
      let draft: IvraOrderAction;
      try {
        draft = useIvraOrderDraftStore.getState().peek(key);
      } catch (err) {
        return fail(err instanceof Error && err.message ? err.message : "Unable to open Ivra's order draft.");
      }
      if (now.hasWork || now.busy) {
        waiting.current = { key, draft };
        setStatus('pending');
        setMessage(
          now.busy
            ? "An order is being saved. Wait for it to finish before replacing it with Ivra's draft."
            : "You have an order in progress. Keep it, or replace everything on this form with Ivra's draft.",
        );
        return;
      }
      await resolve(key, draft);
    })();
  }, [paramKey, resolve]);

  return {
    status,
    message,
    issues,
    replace: () => {
      const next = waiting.current;
      if (!next || live.current.busy) return;
      waiting.current = null;
      void resolve(next.key, next.draft);
    },
    keep: () => {
      const next = waiting.current;
      waiting.current = null;
      if (next) useIvraOrderDraftStore.getState().discard(next.key);
      setStatus('idle');
      setMessage(null);
    },
    dismiss: () => {
      setStatus('idle');
      setMessage(null);
      setIssues([]);
    },
  };
}
