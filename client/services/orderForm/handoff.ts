// The order form's entry point for drafts the assistant prepares: the route parameter, and the
// source that turns a draft key into a resolved draft. The assistant registers the source; until it
// does, a draft link is answered with the failure text and the form is left as it is.
import type { ResolvedOrderDraft } from './prefill';

export const HANDOFF_TEXT = {
  invalid: 'Invalid Ivra order draft link.',
  unable: "Unable to open Ivra's order draft.",
  pending: "You have an order in progress. Keep it, or replace everything on this form with Ivra's draft.",
  saving: "An order is being saved. Wait for it to finish before replacing it with Ivra's draft.",
  keep: 'Keep current order',
  replace: 'Replace with Ivra draft',
  loading: "Loading Ivra's order draft from your store...",
  applied:
    'Prepared by Ivra. Review the customer, items, prices, branch and payment before choosing Create order. Nothing has been created, paid or sent yet.',
} as const;

export type DraftParam = { kind: 'none' } | { kind: 'invalid' } | { kind: 'key'; key: string };

/** The `ivraOrderDraft` parameter: absent, a single non-empty text, or anything else (invalid). */
export function draftParam(params: URLSearchParams): DraftParam {
  const all = params.getAll('ivraOrderDraft');
  if (all.length === 0) return { kind: 'none' };
  const key = all[0]?.trim() ?? '';
  return all.length === 1 && key !== '' ? { kind: 'key', key } : { kind: 'invalid' };
}

/** A resolved draft with the problems found while reading its customer and products. */
export interface DraftResolution {
  draft: ResolvedOrderDraft;
  issues: string[];
}

export type OrderDraftSource = (key: string) => Promise<DraftResolution>;

let source: OrderDraftSource | null = null;

/** Registers the assistant's draft source; returns the function that removes it again. */
export function provideOrderDraftSource(next: OrderDraftSource): () => void {
  source = next;
  return () => {
    if (source === next) source = null;
  };
}

export function resolveOrderDraft(key: string): Promise<DraftResolution> {
  return source ? source(key) : Promise.reject(new Error(HANDOFF_TEXT.unable));
}
