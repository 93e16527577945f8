// The bookkeeping rules every finance screen (and the assistant's drafts) share.
export * from './rules';
export * from './labels';
export * from './held';
export * from './drafts';
export * from './settlement';
