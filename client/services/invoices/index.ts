// Customer invoices: records, formats, the new-invoice rules, the print record and the operations.
export * from './records';
export * from './format';
export * from './draft';
export * from './printRecord';
export * from './service';
