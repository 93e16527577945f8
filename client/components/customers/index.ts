export { ensureCustomerStyles } from './styles';
export { CustomerRows, type CustomerRowsProps } from './CustomerRows';
export { useCustomerRights, type CustomerRights } from './hooks';
export { useDebounced } from '../lists';
