// The receipt printer: ESC/POS encoding, settings, dispatch to the printer and HTML printing.
export * from './escpos';
export * from './config';
export type { PrintSeller, ReceiptAddress, ReceiptItem, ReceiptPayment, ReceiptRecord } from './receipt';
export {
  createPrinterService,
  discoverPrinters,
  isWebPrinterHost,
  likelyReceiptPrinter,
  printerCandidates,
  printerReady,
  printerService,
  printerTarget,
  printerTestPage,
  printBytes,
  sendReceipt,
  silentPrintHost,
  webPrinters,
  WEB_NO_DEVICE,
} from './service';
export type {
  DiscoveredPrinters,
  LanPrinter,
  PrinterCandidate,
  PrinterIO,
  PrinterService,
  SendReceiptOptions,
  SerialPrinter,
  SystemPrinter,
} from './service';
export { createWebPrinters, DRIVER_HOLDS_PRINTER, NO_PRINTER_SELECTED, USB_CHUNK } from './webDevices';
export type { WebPrinter, WebPrinters } from './webDevices';
export { printHTML } from './printHtml';
export * from './reports';
