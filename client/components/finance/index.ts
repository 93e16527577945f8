// The finance screens' shared pieces.
export * from './FinancePage';
export * from './AccountingGate';
export * from './BooksStartDateControl';
export * from './CalendarDateField';
export * from './ReceiptCapture';
export * from './useAccountingSetup';
export * from './useHeldRequest';
export { ensureFinanceStyles } from './styles';
