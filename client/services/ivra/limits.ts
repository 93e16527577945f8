// The assistant's reply contract: its limits and the error a reply that breaks it raises.

export const IVRA_LIMITS = {
  conversations: 100,
  messages: 500,
  idLength: 64,
  titleLength: 200,
  contentLength: 20000,
  composerLength: 4000,
  sources: 12,
  sourceLabelLength: 120,
  pathLength: 200,
  actions: 5,
  maxAmountCents: 1_000_000_000_000,
  payeeLength: 200,
  noteLength: 1000,
  errorLength: 300,
} as const;

export const IVRA_ORDER_LIMITS = { items: 20, quantity: 10000, noteLength: 500 } as const;
export const IVRA_RECONCILIATION_LIMITS = { transactions: 20 } as const;
export const IVRA_THEME_LIMITS = {
  nodes: 128,
  sections: 25,
  operations: 40,
  bytes: 131072,
  text: 4000,
} as const;

export const IVRA_REQUEST_ID = /^[A-Za-z0-9_-]{8,128}$/;
export const IVRA_REPLY_TIMEOUT_MS = 90_000;
export const IVRA_IMPORT_TIMEOUT_MS = 65_000;
export const IVRA_DRAFT_TTL_MS = 900_000;
export const IVRA_ORDER_DRAFT_TTL_MS = 900_000;
export const IVRA_MAX_DRAFTS = 20;

export const IVRA_CONTRACT_MESSAGE = 'Ivra returned an unexpected response.';
export const IVRA_THEME_INVALID_MESSAGE =
  'Ivra returned an invalid website proposal. Nothing was changed. Ask it to try again.';
export const IVRA_NOT_AVAILABLE_MESSAGE = 'Ivra is not available yet for this store.';
export const IVRA_SAVING_MESSAGE =
  'This page is still saving. Wait for it to finish, then review this Ivra draft.';
export const IVRA_UNSAVED_MESSAGE =
  'You have unsaved changes on this page. Save or discard them before reviewing this Ivra draft.';

/** A reply that breaks the contract; it never reaches the screen as data. */
export class IvraContractError extends Error {
  constructor(message: string = IVRA_CONTRACT_MESSAGE) {
    super(message);
    this.name = 'IvraContractError';
  }
}
