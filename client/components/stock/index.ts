// Shared pieces of the inventory, transfer and price-list screens.
export { FilterPills, MetricCards, Stepper, StockHeader, type Metric } from './parts';
export { ensureStockStyles } from './styles';
