export { IvraButton } from './IvraButton';
export { IvraHost, useIvraVisible } from './IvraHost';
export { IvraPanel } from './IvraPanel';
export { IvraExpenseCard } from './IvraExpenseCard';
export { IvraOrderCard } from './IvraOrderCard';
export { IvraProductPhotosCard } from './IvraProductPhotosCard';
export { IvraThinkingText } from './IvraThinkingText';
export { EXPENSE_FORM_PATH, ORDER_FORM_PATH } from './review';
