// Packed beside the app in the test host: the real printer service, reachable from WebDriver scripts.
import {
  encodeReceipt,
  printerService,
  type PrintSeller,
  type ReceiptRecord,
} from '../../../services/printer';
import type { PrinterConfig } from '../../../services/printer/config';
import type { EncodeOptions } from '../../../services/printer/escpos';
import type { SendReceiptOptions } from '../../../services/printer/service';

export interface PrinterHarness {
  sendReceipt(
    record: ReceiptRecord,
    seller: PrintSeller,
    settings: PrinterConfig,
    options?: SendReceiptOptions,
  ): Promise<void>;
  encodeReceipt(record: ReceiptRecord, seller: PrintSeller, options: EncodeOptions): number[];
  isDesktopHost(): boolean;
}

const harness: PrinterHarness = {
  sendReceipt: (record, seller, settings, options) =>
    printerService.sendReceipt(record, seller, settings, options),
  encodeReceipt: (record, seller, options) => Array.from(encodeReceipt(record, seller, options)),
  isDesktopHost: () => printerService.isDesktopHost(),
};

(window as unknown as { printerHarness: PrinterHarness }).printerHarness = harness;
document.title = 'Printer harness ready';
