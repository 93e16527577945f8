import type { DocumentKey } from '../../services/templates';

// A small glyph per document type, shown beside its name.
export const TYPE_ICONS: Readonly<Record<DocumentKey, string>> = {
  invoice: '🧾',
  quotation: '📝',
  packingSlip: '📦',
  pickList: '📋',
  receipt: '🧾',
  deliveryNote: '🚚',
  deliveryManifest: '🛵',
};
