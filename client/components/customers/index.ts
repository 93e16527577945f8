export { ensureCustomerStyles } from './styles';
export { CustomerRows, type CustomerRowsProps } from './CustomerRows';
export { useDebounced, useCustomerRights, type CustomerRights } from './hooks';
