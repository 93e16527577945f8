export { InvoiceStatusBadge } from './StatusBadge';
export { InvoiceDocument } from './InvoiceDocument';
export { ensureInvoiceStyles } from './styles';
