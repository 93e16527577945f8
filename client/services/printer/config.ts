// The shop's receipt-printer settings, stored per device under `pos_printer_config`.
import type { PaperWidth } from './escpos';

export type PrinterTransport = 'lan' | 'usb' | 'bluetooth';

export interface PrinterConfig {
  enabled: boolean;
  /** "lan", "usb" or "bluetooth"; older or foreign settings may hold anything. */
  transport: PrinterTransport | (string & {});
  host: string;
  port: number;
  printerName: string;
  comPort: string;
  btAddress: string;
  btName: string;
  paperWidth: PaperWidth;
  openDrawerOnCash: boolean;
  autoPrintOnSale: boolean;
  printMerchantCopy: boolean;
  /** Fields written by other versions are kept as they are. */
  [extra: string]: unknown;
}

export const PRINTER_CONFIG_KEY = 'pos_printer_config';

export const DEFAULT_PRINTER_CONFIG: Readonly<PrinterConfig> = Object.freeze({
  enabled: false,
  transport: 'lan',
  host: '',
  port: 9100,
  printerName: '',
  comPort: '',
  btAddress: '',
  btName: '',
  paperWidth: 80,
  openDrawerOnCash: true,
  autoPrintOnSale: false,
  printMerchantCopy: false,
});

export function defaultPrinterConfig(): PrinterConfig {
  return { ...DEFAULT_PRINTER_CONFIG };
}

/** Stored text to settings: the defaults overlaid with a stored JSON object, else the defaults. */
export function parseStoredConfig(raw: string | null): PrinterConfig {
  if (raw === null) return defaultPrinterConfig();
  try {
    const parsed: unknown = JSON.parse(raw);
    if (parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed)) {
      return { ...DEFAULT_PRINTER_CONFIG, ...(parsed as Record<string, unknown>) } as PrinterConfig;
    }
  } catch {
    // Unreadable settings fall back to the defaults without a message.
  }
  return defaultPrinterConfig();
}

export const MAX_PORT = 65_535;

/** Why a typed LAN port cannot be stored, or null: TCP ports end at 65535. */
export function portInputError(typed: string): string | null {
  const n = Number.parseInt(typed.replace(/\D/g, ''), 10);
  return Number.isFinite(n) && n > MAX_PORT ? `Port numbers go up to ${MAX_PORT}.` : null;
}

/** The typed LAN port: non-digits dropped, read as decimal; anything not positive means 9100. */
export function parsePortInput(typed: string): number {
  const n = Number.parseInt(typed.replace(/\D/g, ''), 10);
  return Number.isFinite(n) && n > 0 ? n : 9100;
}

/**
 * The typed serial port name, trimmed only. Device paths such as /dev/rfcomm0 are case-sensitive,
 * so the name keeps its own letter case (upper-casing it would make every print fail).
 */
export function normaliseComPort(typed: string): string {
  return typed.trim();
}

export function normaliseHost(typed: string): string {
  return typed.trim();
}
