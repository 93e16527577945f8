// The assistant's staged drafts (expenses and orders), kept 15 minutes for the scope that staged them
// and cleared whenever the sign-in changes.
import { create } from 'zustand';
import type { IvraExpenseAction, IvraOrderAction } from '../services/ivra/contract';
import {
  IVRA_EXPENSE_DRAFTS,
  IVRA_ORDER_DRAFTS,
  peekIvraDraft,
  stageIvraDraft,
  type IvraDraftAccess,
  type IvraDraftEntry,
  type IvraDraftKind,
} from '../services/ivra/drafts';
import { customerAPI } from '../services/api/customers';
import { productAPI } from '../services/api/products';
import { provideExpenseDraftStore } from '../services/finance/drafts';
import { resolveIvraOrderDraft } from '../services/ivra/orderDraft';
import { provideOrderDraftSource } from '../services/orderForm/handoff';
import { mintObjectIdHex } from '../services/sync/ids';

export interface IvraDraftState<T> {
  entries: IvraDraftEntry<T>[];
  stage(value: unknown): string;
  peek(key: string): T;
  discard(key: string): void;
  clear(): void;
}

export function createIvraDraftStore<T>(
  kind: IvraDraftKind<T>,
  access: () => IvraDraftAccess,
  now: () => number = Date.now,
) {
  return create<IvraDraftState<T>>()((set, get) => ({
    entries: [],
    stage(value) {
      const key = mintObjectIdHex(now());
      set({ entries: stageIvraDraft(kind, get().entries, access(), value, now(), key) });
      return key;
    },
    peek: (key) => peekIvraDraft(kind, get().entries, access(), key, now()),
    discard: (key) => set((s) => ({ entries: s.entries.filter((e) => e.key !== key) })),
    clear: () => set({ entries: [] }),
  }));
}

let currentAccess: { scope: string | null; can: (permission: string) => boolean } = {
  scope: null,
  can: () => false,
};

/** The frame keeps this current: the scope key and the permission check of the signed-in user. */
export function setIvraDraftAccess(scope: string | null, can: (permission: string) => boolean): void {
  currentAccess = { scope, can };
}

export const useIvraDraftStore = createIvraDraftStore<IvraExpenseAction>(IVRA_EXPENSE_DRAFTS, () => ({
  scope: currentAccess.scope,
  allowed: currentAccess.can('record_expenses'),
}));

export const useIvraOrderDraftStore = createIvraDraftStore<IvraOrderAction>(IVRA_ORDER_DRAFTS, () => ({
  scope: currentAccess.scope,
  allowed: currentAccess.can('manage_orders'),
}));

export function clearIvraDrafts(): void {
  useIvraDraftStore.getState().clear();
  useIvraOrderDraftStore.getState().clear();
}

// The expense form reads the assistant's drafts through this door.
provideExpenseDraftStore({
  read: async (id) => useIvraDraftStore.getState().peek(id),
  discard: (id) => useIvraDraftStore.getState().discard(id),
});

// The order form resolves an order draft through this source: current customer and product records,
// and the draft used up once it is applied.
provideOrderDraftSource(async (key) => {
  const draft = useIvraOrderDraftStore.getState().peek(key);
  const resolved = await resolveIvraOrderDraft(draft, {
    customer: async (id) => (await customerAPI.get(id)).data,
    product: async (id) => (await productAPI.get(id)).data,
  });
  useIvraOrderDraftStore.getState().discard(key);
  return resolved;
});
