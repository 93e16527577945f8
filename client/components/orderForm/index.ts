// The back-office order form's pieces.
export { ProductPicker, ProductThumb } from './ProductPicker';
export { SelectCustomerDialog, NewCustomerDialog, type CustomerChoice } from './CustomerDialogs';
export { CustomItemDialog } from './CustomItemDialog';
export { OrderLines } from './OrderLines';
export { PaymentCard } from './PaymentCard';
export { CustomerCard } from './CustomerCard';
export { BranchCard, NotesCard } from './SideCards';
export { useOrderSubmit } from './useOrderSubmit';
