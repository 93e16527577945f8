export { api, setOnUnauthorized } from './client';
export {
  ApiError,
  errorMessage,
  failureText,
  isApiError,
  replyErrorText,
  NETWORK_FAILURE,
  OFFLINE_MODE_MESSAGE,
} from './http';
export type { ApiResponse, Query, RequestConfig } from './http';
export { getBaseURL, getToken, SESSION_KEYS } from './session';
export * from './auth';
export * from './seller';
export * from './products';
export * from './collections';
export * from './suppliers';
export * from './transfers';
export * from './priceLists';
export * from './vouchers';
export * from './discounts';
export * from './giftCards';
export * from './purchaseOrders';
export * from './invoices';
export * from './themes';
export * from './menus';
export * from './pages';
export * from './printTemplates';
export * from './orders';
export * from './pos';
export * from './customers';
export * from './staff';
export * from './storage';
export * from './notifications';
export * from './search';
export * from './accounting';
export * from './till';
