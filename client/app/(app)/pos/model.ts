// The till screen's own rules: which layout a window gets and the colour of the connection dot.
import { colors } from '../../../components/theme/tokens';
import type { PrinterConfig } from '../../../services/printer/config';
import type { SyncStatus } from '../../../services/sync';

export type TillTab = 'sell' | 'orders' | 'customers';
export type TillLayout = 'wide' | 'narrow' | 'kiosk';

export const WIDE_MIN_WIDTH = 900;
export const DOT_ONLINE = '#22c55e';
export const DOT_OFFLINE = '#ef4444';

export function tillLayout(width: number, kiosk: boolean): TillLayout {
  if (kiosk) return 'kiosk';
  return width >= WIDE_MIN_WIDTH ? 'wide' : 'narrow';
}

export function connectionDotColor(status: Pick<SyncStatus, 'online' | 'forcedOffline'>): string {
  if (status.forcedOffline) return colors.primary;
  return status.online ? DOT_ONLINE : DOT_OFFLINE;
}

export const PRINTER_SETTINGS_PATH = '/settings/printer';

/** "1 item", "2 items". */
export function itemsText(count: number): string {
  return `${count} ${count === 1 ? 'item' : 'items'}`;
}

/** The receipt printer's state as the till's menu shows it. */
export function printerLabel(config: Pick<PrinterConfig, 'enabled' | 'autoPrintOnSale'>): string {
  if (!config.enabled) return 'Printer off';
  return config.autoPrintOnSale ? 'Printer on' : 'Printer (manual)';
}
