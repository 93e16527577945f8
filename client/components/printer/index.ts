export { PrinterSettings } from './PrinterSettings';
