// A receipt printed again from the sales tab or the order detail: the same receipt with "COPY" at
// its top, never opening the drawer, by the raw path or else the print dialog.
import type { PrinterConfig, PrintSeller, ReceiptRecord } from '../printer';
import type { PrintDeps } from './print';
import { receiptDialogDocument } from './print';
import { receiptFromOrderRow } from './receipt';

export const COPY_BANNER =
  '<div style="text-align:center;font-weight:bold;font-size:20px;margin:0 0 8px">COPY</div>';

export const REPRINT_FAILED = 'Could not print the copy. Check the printer settings.';

/** Resolves with the notice to show, empty when the copy went to the printer or the dialog. */
export async function reprintReceipt(
  row: ReceiptRecord,
  seller: PrintSeller | null | undefined,
  config: PrinterConfig,
  deps: PrintDeps,
): Promise<string> {
  const record = receiptFromOrderRow(row) ?? row;
  if (deps.silentPrintHost() && deps.printerReady(config)) {
    try {
      await deps.sendReceipt(record, seller, config, {
        ...(record.client_uuid ? { fallbackQrUrl: deps.receiptUrl(record.client_uuid) } : {}),
        openDrawerOverride: false,
        copy: true,
      });
      return '';
    } catch (err) {
      deps.warn('LAN printer failed, falling back to dialog', err);
    }
  }
  try {
    const sheet = COPY_BANNER + deps.renderReceipt(record, seller);
    // A copy is the customer's page only: no second merchant page.
    deps.printHTML(
      receiptDialogDocument(
        sheet,
        { ...config, printMerchantCopy: false },
        String(record.order_number ?? ''),
        deps.wrapDocument,
      ),
    );
    return '';
  } catch (err) {
    deps.warn('Receipt print failed', err);
    return REPRINT_FAILED;
  }
}
