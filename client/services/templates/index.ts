// Print documents: types, built-in settings, labels, helpers and render functions.
export * from './types';
export { BLOCK_LIBRARY, DEFAULT_SETTINGS, hydrateSettings, makeBlock } from './defaults';
export type { BlockLibraryEntry } from './defaults';
export { L, LABELS } from './labels';
export type { LabelKey } from './labels';
export {
  addressBlock,
  esc,
  formatDate,
  money,
  receiptRedirectUrl,
  safeColor,
  safeUrl,
  sellerAddress,
} from './html';
export { PRINT_CSS } from './css';
export { qrSvg } from './qr';
export { cashToCollect, itemsSummary, renderManifest, renderOrder, renderTemplate } from './render';
export { wrapDocument } from './document';
export type { WrapOptions } from './document';
