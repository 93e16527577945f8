import type { DocumentKey } from '../../services/templates';

// A sheet outline with a mark of its own per document type, drawn in the current colour.
const MARKS: Readonly<Record<DocumentKey, string>> = {
  invoice: 'M9 8h6M9 12h6M9 16h3',
  quotation: 'M9 9h6M9 13h4M14 17l1.5 1.5L18 16',
  packingSlip: 'M8 9l4-2 4 2v5l-4 2-4-2zM8 9l4 2 4-2M12 11v5',
  pickList: 'M9 8h.01M12 8h3M9 12h.01M12 12h3M9 16h.01M12 16h3',
  receipt: 'M9 8h6M9 11h6M9 14h4M6 21V3l2 1 2-1 2 1 2-1 2 1 2-1v18l-2-1-2 1-2-1-2 1-2-1z',
  deliveryNote: 'M9 10h6M9 14l2 2 4-4',
  deliveryManifest: 'M9 8h6M9 12h6M9 16h6M7 8h.01M7 12h.01M7 16h.01',
};

const SHEET = 'M6 3h9l3 3v15H6z';

export function TypeIcon({ type, size = 18 }: { type: DocumentKey; size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {type === 'receipt' ? null : <path d={SHEET} />}
      <path d={MARKS[type]} />
    </svg>
  );
}
