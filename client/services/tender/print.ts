// Printing a sale's receipt: raw ESC/POS to the configured printer (with the drawer kick for cash and
// an optional merchant copy), else the receipt template through the print dialog. A print failure
// never touches the sale itself.
import type { PrinterConfig, PrintSeller, ReceiptRecord, SendReceiptOptions } from '../printer';
import type { TenderMethod } from './amounts';

export type PrintState = 'idle' | 'printing' | 'done';

export interface PrintDeps {
  silentPrintHost(): boolean;
  printerReady(config: PrinterConfig): boolean;
  sendReceipt(
    record: ReceiptRecord,
    seller: PrintSeller | null | undefined,
    config: PrinterConfig,
    options: SendReceiptOptions,
  ): Promise<void>;
  printerTarget(config: PrinterConfig): string;
  /** The receipt as one HTML sheet: the shop's default receipt template, else the built-in layout. */
  renderReceipt(record: ReceiptRecord, seller: PrintSeller | null | undefined): string;
  wrapDocument(sheets: string[], title: string): string;
  printHTML(html: string): void;
  receiptUrl(clientUuid: string): string;
  warn(message: string, err: unknown): void;
}

export interface PrintJob {
  record: ReceiptRecord;
  seller: PrintSeller | null | undefined;
  config: PrinterConfig;
  method: TenderMethod | null;
  kiosk: boolean;
}

export const MERCHANT_BANNER =
  '<div style="text-align:center;font-weight:bold;border:2px solid #000;padding:4px;margin:0 0 8px">MERCHANT COPY &mdash; keep for records</div>';

const SHEET_OPEN = /<div class="sheet[^"]*"[^>]*>/;

/** The same receipt as the merchant's page: a page break before it and the banner at its top. */
export function merchantCopyOf(sheet: string): string {
  const m = SHEET_OPEN.exec(sheet);
  if (!m) return MERCHANT_BANNER + sheet;
  const open = m[0].replace('<div ', '<div data-merchant-copy="true" ');
  return sheet.slice(0, m.index) + open + MERCHANT_BANNER + sheet.slice(m.index + m[0].length);
}

export function paperStyle(paperWidth: number): string {
  const w = `${paperWidth}mm`;
  return (
    `<style>@page{size:${w} auto;margin:0}` +
    `html,body{width:${w};margin:0;padding:0;background:#fff}` +
    `.sheet{width:${w}!important;max-width:${w}!important;margin:0!important;padding:0!important;background:#fff!important;box-shadow:none!important}` +
    `[data-merchant-copy]{break-before:page;page-break-before:always}</style>`
  );
}

/** The print-dialog document: the receipt at the paper width, and the merchant copy when set. */
export function receiptDialogDocument(
  sheet: string,
  config: Pick<PrinterConfig, 'paperWidth' | 'printMerchantCopy'>,
  orderNumber: string,
  wrap: PrintDeps['wrapDocument'],
): string {
  const width = Number(config.paperWidth) > 0 ? Number(config.paperWidth) : 80;
  const pages = [paperStyle(width), sheet];
  if (config.printMerchantCopy) pages.push(merchantCopyOf(sheet));
  return wrap(pages, `Receipt ${orderNumber}`);
}

function printDialog(job: PrintJob, deps: PrintDeps): void {
  try {
    const sheet = deps.renderReceipt(job.record, job.seller);
    deps.printHTML(
      receiptDialogDocument(sheet, job.config, String(job.record.order_number ?? ''), deps.wrapDocument),
    );
  } catch (err) {
    deps.warn('Receipt print failed', err);
  }
}

/**
 * Prints one receipt. Reports the print state as it goes and resolves with the notice to show
 * (empty when none); it never rejects.
 */
export async function printSaleReceipt(
  job: PrintJob,
  deps: PrintDeps,
  onState: (state: PrintState) => void,
): Promise<string> {
  if (!deps.silentPrintHost() || !deps.printerReady(job.config)) {
    printDialog(job, deps);
    return '';
  }
  onState('printing');
  const clientUuid = job.record.client_uuid;
  const base: SendReceiptOptions = clientUuid ? { fallbackQrUrl: deps.receiptUrl(clientUuid) } : {};
  try {
    // Cash leaves the drawer to the setting; other methods never open it.
    await deps.sendReceipt(job.record, job.seller, job.config, {
      ...base,
      openDrawerOverride: job.method === 'cash' || job.method === null ? null : false,
    });
  } catch (err) {
    deps.warn('LAN printer failed, falling back to dialog', err);
    onState('idle');
    printDialog(job, deps);
    return job.kiosk
      ? ''
      : `Could not reach printer (${deps.printerTarget(job.config)}). Opened print dialog instead.`;
  }
  if (job.config.printMerchantCopy) {
    try {
      await deps.sendReceipt(job.record, job.seller, job.config, {
        ...base,
        openDrawerOverride: false,
        merchantCopy: true,
      });
    } catch (err) {
      deps.warn('Merchant copy print failed', err);
    }
  }
  onState('done');
  return '';
}
