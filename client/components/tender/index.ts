// The tender sheet and what the till needs to mount it.
export { TenderSheet, type TenderSheetProps } from './TenderSheet';
export type { CompletedSale } from '../../services/tender/sale';
