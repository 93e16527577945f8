// The receipt-printer service: which raw path exists, whether the configured printer is ready, and
// sending encoded receipts or the test page to it. Inside the desktop host bytes go through the host
// commands; in a browser with device access straight to a granted USB or serial printer.
import { z } from 'zod';
import { invokeHost as hostInvoke, isDesktopHost as hostPresent } from '../host/bridge';
import type { PrinterConfig } from './config';
import { encodeReceipt, encodeTestPage } from './escpos';
import type { PrintSeller, ReceiptRecord } from './receipt';
import { createWebPrinters, type DeviceNavigator, type WebPrinters } from './webDevices';

export interface PrinterIO {
  isDesktopHost(): boolean;
  /** Whether this desktop build can send raw bytes to an installed print queue. */
  spoolerPrinting?(): boolean;
  invokeHost(command: string, args: Record<string, unknown>): Promise<unknown>;
  web: WebPrinters;
}

export const WEB_NO_DEVICE = 'WEB_NO_DEVICE: no WebUSB printer bound - use the HTML template fallback';

const lanPrinterSchema = z.object({ host: z.string(), port: z.number() });
const systemPrinterSchema = z.object({
  name: z.string(),
  port: z.string().optional().default(''),
  driver: z.string().optional().default(''),
});
const serialPrinterSchema = z.object({ port: z.string(), kind: z.string() });
const discoveredSchema = z.object({
  lan: z.array(lanPrinterSchema),
  system: z.array(systemPrinterSchema),
  serial: z.array(serialPrinterSchema),
});

export type LanPrinter = z.infer<typeof lanPrinterSchema>;
export type SystemPrinter = z.infer<typeof systemPrinterSchema>;
export type SerialPrinter = z.infer<typeof serialPrinterSchema>;
export interface DiscoveredPrinters {
  lan: LanPrinter[];
  system: SystemPrinter[];
  serial: SerialPrinter[];
  /** Always empty: paired Bluetooth printers arrive as serial ports. */
  bt: never[];
}

export interface SendReceiptOptions {
  openDrawerOverride?: boolean | null;
  fallbackQrUrl?: string;
  merchantCopy?: boolean;
  /** A reprint marked "COPY"; it never opens the drawer. */
  copy?: boolean;
}

const NOT_A_PRINTER = /(pdf|xps|onenote|fax|journal)/;
const RECEIPT_PRINTER =
  /(pos|receipt|thermal|58|80|xprinter|rongta|epson tm|star tsp|citizen ct|hop-|goojprt|zjiang|gprinter|bixolon)/;

/** Print queues that look like receipt printers, by name, driver and port. */
export function likelyReceiptPrinter(p: { name?: string; driver?: string; port?: string }): boolean {
  const text = `${p.name ?? ''} ${p.driver ?? ''}`.toLowerCase();
  if (NOT_A_PRINTER.test(text)) return false;
  if (RECEIPT_PRINTER.test(text)) return true;
  return /^usb\d/.test((p.port ?? '').toLowerCase());
}

/** The configured printer as the user knows it. */
export function printerTarget(settings: PrinterConfig): string {
  switch (settings.transport) {
    case 'lan':
      return settings.host || 'network printer';
    case 'usb':
      return settings.printerName || 'USB printer';
    case 'bluetooth':
      return settings.btName || settings.btAddress || settings.comPort || 'Bluetooth printer';
    default:
      return 'printer';
  }
}

export interface PrinterCandidate {
  transport: 'lan' | 'usb' | 'bluetooth';
  /** What is stored when the candidate is chosen. */
  value: string;
  title: string;
  subtitle: string;
  /** Rank, lower first; 3 and above are hidden behind "Show more". */
  weight: number;
}

/**
 * Discovery results as the settings screen offers them: LAN, likely queues, Bluetooth, other queues.
 * Queues this build cannot print to are never offered as likely receipt printers.
 */
export function printerCandidates(
  found: DiscoveredPrinters,
  { queuesPrintable = true }: { queuesPrintable?: boolean } = {},
): PrinterCandidate[] {
  const list: PrinterCandidate[] = [
    ...found.lan.map((p) => ({
      transport: 'lan' as const,
      value: p.host,
      title: p.host,
      subtitle: `Network printer - port ${p.port}`,
      weight: 0,
    })),
    ...found.system.map((p) => ({
      transport: 'usb' as const,
      value: p.name,
      title: p.name,
      subtitle: (p.port ? `${p.port} - ` : '') + (p.driver || 'installed printer'),
      weight: queuesPrintable && likelyReceiptPrinter(p) ? 1 : 3,
    })),
    ...found.serial
      .filter((p) => p.kind === 'bluetooth')
      .map((p) => ({
        transport: 'bluetooth' as const,
        value: p.port,
        title: p.port,
        subtitle: 'Paired Bluetooth device',
        weight: 2,
      })),
  ];
  // Array sort is stable, so ties keep the order above.
  return list.sort((a, b) => a.weight - b.weight);
}

export function createPrinterService(io: PrinterIO) {
  const isWebPrinterHost = (): boolean => io.web.webPrinterAvailable();
  const silentPrintHost = (): boolean => io.isDesktopHost() || isWebPrinterHost();
  // Inside the desktop host the browser's device access is never used.
  const browserPath = (): boolean => isWebPrinterHost() && !io.isDesktopHost();

  /** Queues found by discovery can be printed to: the browser's own devices, or a spooler build. */
  const queuesPrintable = (): boolean => browserPath() || (io.spoolerPrinting?.() ?? false);

  function printerReady(settings: PrinterConfig): boolean {
    if (!settings.enabled) return false;
    if (browserPath()) return io.web.getActiveWebPrinter() !== null;
    switch (settings.transport) {
      case 'lan':
        return settings.host !== '';
      case 'usb':
        return settings.printerName !== '';
      case 'bluetooth':
        return settings.comPort !== '';
      default:
        return false;
    }
  }

  async function sendBytes(bytes: Uint8Array, settings: PrinterConfig): Promise<void> {
    if (browserPath()) {
      const printer = io.web.getActiveWebPrinter();
      if (!printer) throw new Error(WEB_NO_DEVICE);
      await io.web.webPrint(bytes, printer);
      return;
    }
    const list = Array.from(bytes);
    // The host's error text reaches the caller unchanged.
    if (settings.transport === 'usb') {
      await io.invokeHost('print_escpos_spooler', { printerName: settings.printerName, bytes: list });
    } else if (settings.transport === 'bluetooth') {
      await io.invokeHost('print_escpos_serial', { portName: settings.comPort, baud: null, bytes: list });
    } else {
      await io.invokeHost('print_escpos', { host: settings.host, port: settings.port, bytes: list });
    }
  }

  async function sendReceipt(
    record: ReceiptRecord,
    seller: PrintSeller | null | undefined,
    settings: PrinterConfig,
    options: SendReceiptOptions = {},
  ): Promise<void> {
    const openDrawer =
      options.openDrawerOverride !== undefined && options.openDrawerOverride !== null
        ? options.openDrawerOverride
        : settings.openDrawerOnCash;
    const bytes = encodeReceipt(record, seller, {
      paperWidth: settings.paperWidth === 58 ? 58 : 80,
      openDrawer,
      ...(options.fallbackQrUrl !== undefined ? { fallbackQrUrl: options.fallbackQrUrl } : {}),
      ...(options.merchantCopy !== undefined ? { merchantCopy: options.merchantCopy } : {}),
      ...(options.copy ? { copy: true } : {}),
    });
    await sendBytes(bytes, settings);
  }

  async function printerTestPage(settings: PrinterConfig): Promise<void> {
    await sendBytes(encodeTestPage(), settings);
  }

  async function discoverPrinters(scanLan = true): Promise<DiscoveredPrinters> {
    if (browserPath()) {
      const printers = await io.web.discoverWebPrinters();
      return {
        lan: [],
        serial: [],
        bt: [],
        system: printers.map((p) => ({
          name: p.name,
          port: p.type === 'usb' ? 'WebUSB' : 'Web Serial',
          driver: p.type === 'usb' ? 'USB printer' : 'Serial printer',
        })),
      };
    }
    const reply = discoveredSchema.safeParse(await io.invokeHost('discover_printers', { scanLan }));
    if (!reply.success)
      throw new Error('The desktop app sent an unreadable printer list', { cause: reply.error });
    return { ...reply.data, bt: [] };
  }

  return {
    isDesktopHost: io.isDesktopHost,
    /** Sends an already encoded document (a shift report, a credit note) to the printer. */
    printBytes: sendBytes,
    isWebPrinterHost,
    silentPrintHost,
    printerReady,
    printerTarget,
    sendReceipt,
    printerTestPage,
    discoverPrinters,
    queuesPrintable,
    likelyReceiptPrinter,
    encodeReceipt,
    /** The browser's granted USB and serial printers (used only off the desktop host). */
    web: io.web,
  };
}

export type PrinterService = ReturnType<typeof createPrinterService>;

export const webPrinters = createWebPrinters(() =>
  typeof navigator === 'undefined' ? undefined : (navigator as unknown as DeviceNavigator),
);

/** The desktop host sends raw bytes to print queues on Windows and, through CUPS, on Linux. */
export function hostPrintsToQueues(userAgent: string): boolean {
  return /Windows|Linux/i.test(userAgent);
}

export const printerService = createPrinterService({
  isDesktopHost: hostPresent,
  spoolerPrinting: () => typeof navigator !== 'undefined' && hostPrintsToQueues(navigator.userAgent),
  invokeHost: (command, args) => hostInvoke<unknown>(command, args),
  web: webPrinters,
});

export const {
  isWebPrinterHost,
  silentPrintHost,
  printerReady,
  sendReceipt,
  printerTestPage,
  discoverPrinters,
  printBytes,
} = printerService;
