// The printer settings screen's rules: which settings a choice writes, which candidates are listed
// and the texts that depend on counts. No React, no I/O.
import type { PrinterCandidate, PrinterConfig, WebPrinter } from '../../services/printer';

export const DESKTOP_APP_URL = 'https://tendora.co.ke/download';
export const ANDROID_APP_URL = 'https://play.google.com/store/apps/details?id=ke.tendora.seller';

export const NO_PRINTER_YET = 'Select or enter a printer first.';
export const TEST_PAGE_SENT = 'Test page sent. Check the printer.';

/** The settings a chosen browser printer writes: USB printers by name, serial ones as the COM port. */
export function webPrinterPatch(printer: Pick<WebPrinter, 'type' | 'name'>): Partial<PrinterConfig> {
  return printer.type === 'usb'
    ? { enabled: true, transport: 'usb', printerName: printer.name }
    : { enabled: true, transport: 'bluetooth', comPort: printer.name };
}

/** The list with the printer added unless one of the same type and name is there already. */
export function withWebPrinter(list: readonly WebPrinter[], printer: WebPrinter): WebPrinter[] {
  return list.some((p) => p.type === printer.type && p.name === printer.name)
    ? [...list]
    : [...list, printer];
}

export function connectedStatus(count: number, loading: boolean): string {
  if (count > 0) return `${count} printer${count > 1 ? 's' : ''} available`;
  return loading ? 'Checking for printers...' : 'No printers connected yet';
}

/** The settings a discovered candidate writes when chosen. */
export function candidatePatch(candidate: PrinterCandidate): Partial<PrinterConfig> {
  switch (candidate.transport) {
    case 'lan':
      return { enabled: true, transport: 'lan', host: candidate.value, port: 9100 };
    case 'usb':
      return { enabled: true, transport: 'usb', printerName: candidate.value };
    case 'bluetooth':
      return { enabled: true, transport: 'bluetooth', comPort: candidate.value };
  }
}

export function candidateSelected(candidate: PrinterCandidate, config: PrinterConfig): boolean {
  if (candidate.transport !== config.transport) return false;
  switch (candidate.transport) {
    case 'lan':
      return config.host === candidate.value;
    case 'usb':
      return config.printerName === candidate.value;
    case 'bluetooth':
      return config.comPort === candidate.value;
  }
}

/** Receipt printers first; unlikely print queues (weight 3) wait behind "Show more" until asked for. */
export function listedCandidates(
  all: readonly PrinterCandidate[],
  showAll: boolean,
): { listed: PrinterCandidate[]; hidden: number } {
  const likely = all.filter((c) => c.weight < 3);
  if (showAll) return { listed: [...all], hidden: 0 };
  return { listed: likely, hidden: all.length - likely.length };
}

export function showMoreLabel(hidden: number): string {
  return `Show ${hidden} more device${hidden === 1 ? '' : 's'}`;
}

const TRANSPORT_NAMES: Record<string, string> = { lan: 'Network', usb: 'USB', bluetooth: 'Bluetooth' };

/** The stored printer under the "Silent printing" switch. */
export function silentPrintingSubtitle(config: PrinterConfig): string {
  const target =
    config.transport === 'lan'
      ? config.host
      : config.transport === 'usb'
        ? config.printerName
        : config.transport === 'bluetooth'
          ? config.comPort
          : '';
  const name = TRANSPORT_NAMES[config.transport];
  return target && name ? `${name} - ${target}` : 'No printer selected yet.';
}

export function errorText(err: unknown): string {
  if (err instanceof Error) return err.message;
  return typeof err === 'string' ? err : String(err);
}
