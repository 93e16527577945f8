// The device's receipt-printer settings; kept in local storage, never synchronised with the service.
import { create } from 'zustand';
import {
  defaultPrinterConfig,
  parseStoredConfig,
  PRINTER_CONFIG_KEY,
  type PrinterConfig,
} from '@/services/printer/config';

export interface PrinterStoreState {
  config: PrinterConfig;
  isHydrated: boolean;
  hydrate(): void;
  update(patch: Partial<PrinterConfig>): void;
  reset(): void;
}

function read(): string | null {
  try {
    return localStorage.getItem(PRINTER_CONFIG_KEY);
  } catch {
    return null;
  }
}

function write(config: PrinterConfig): void {
  try {
    localStorage.setItem(PRINTER_CONFIG_KEY, JSON.stringify(config));
  } catch {
    // Storage full or blocked: the settings still hold for this session.
  }
}

export const usePrinterStore = create<PrinterStoreState>()((set, get) => ({
  config: defaultPrinterConfig(),
  isHydrated: false,
  hydrate: () => set({ config: parseStoredConfig(read()), isHydrated: true }),
  update: (patch) => {
    const config = { ...get().config, ...patch };
    set({ config });
    write(config);
  },
  reset: () => {
    const config = defaultPrinterConfig();
    write(config);
    set({ config });
  },
}));
