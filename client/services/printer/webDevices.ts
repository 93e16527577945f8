// Raw printing from a plain browser: USB printers (browser USB access) and serial ports (browser
// serial access) that the user granted to the page. The navigator is injected so tests use fakes.

// The few parts of the browser's USB and serial interfaces this module uses (not in TypeScript's DOM lib).
export interface UsbEndpointLike {
  endpointNumber: number;
  direction: 'in' | 'out';
  type: 'bulk' | 'interrupt' | 'isochronous';
}
export interface UsbAlternateLike {
  interfaceClass: number;
  endpoints: UsbEndpointLike[];
}
export interface UsbInterfaceLike {
  interfaceNumber: number;
  alternates: UsbAlternateLike[];
}
export interface UsbDeviceLike {
  vendorId: number;
  productName?: string | undefined;
  manufacturerName?: string | undefined;
  configuration: { interfaces: UsbInterfaceLike[] } | null;
  open(): Promise<void>;
  close(): Promise<void>;
  selectConfiguration(value: number): Promise<void>;
  claimInterface(n: number): Promise<void>;
  releaseInterface(n: number): Promise<void>;
  transferOut(endpoint: number, data: Uint8Array): Promise<unknown>;
}
export interface UsbLike {
  requestDevice(options: {
    filters: ({ classCode: number } | { vendorId: number })[];
  }): Promise<UsbDeviceLike>;
  getDevices(): Promise<UsbDeviceLike[]>;
}
export interface SerialPortLike {
  getInfo(): { usbVendorId?: number | undefined; usbProductId?: number | undefined };
  open(options: { baudRate: number }): Promise<void>;
  close(): Promise<void>;
  writable: { getWriter(): { write(data: Uint8Array): Promise<void>; releaseLock(): void } } | null;
}
export interface SerialLike {
  requestPort(options?: object): Promise<SerialPortLike>;
  getPorts(): Promise<SerialPortLike[]>;
}
export interface DeviceNavigator {
  usb?: UsbLike | undefined;
  serial?: SerialLike | undefined;
}

export type WebPrinter =
  | { type: 'usb'; name: string; handle: UsbDeviceLike }
  | { type: 'serial'; name: string; handle: SerialPortLike };

export const USB_CHUNK = 4096;
const PRINTER_CLASS = 7;
const RECEIPT_PRINTER_VENDORS = [4070, 1046, 1155, 1208, 1305, 8137, 3540, 8401, 1110, 6790, 1659];

export const NO_PRINTER_SELECTED = 'No printer selected. Use Detect printers to pick one.';
export const DRIVER_HOLDS_PRINTER =
  'Windows is holding this printer for its own driver, so the browser can\'t talk to it directly. Use the "Print via browser dialog" option below, or connect via Serial / Bluetooth instead.';

const hex = (n: number | undefined): string => (n ?? 0).toString(16);

function isCancel(err: unknown): boolean {
  return err instanceof Error && err.name === 'NotFoundError';
}

export interface WebPrinters {
  webUsbAvailable(): boolean;
  webSerialAvailable(): boolean;
  webPrinterAvailable(): boolean;
  getActiveWebPrinter(): WebPrinter | null;
  setActiveWebPrinter(printer: WebPrinter | null): void;
  requestUsbPrinter(): Promise<WebPrinter | null>;
  requestSerialPrinter(): Promise<WebPrinter | null>;
  getGrantedUsbPrinters(): Promise<WebPrinter[]>;
  getGrantedSerialPorts(): Promise<WebPrinter[]>;
  discoverWebPrinters(): Promise<WebPrinter[]>;
  webPrint(bytes: Uint8Array, printer?: WebPrinter | null): Promise<void>;
}

export function createWebPrinters(nav: () => DeviceNavigator | undefined): WebPrinters {
  // The chosen printer lives in memory only: after a reload one has to be made active again.
  let active: WebPrinter | null = null;
  const usb = (): UsbLike | undefined => nav()?.usb;
  const serial = (): SerialLike | undefined => nav()?.serial;

  const api: WebPrinters = {
    webUsbAvailable: () => usb() !== undefined,
    webSerialAvailable: () => serial() !== undefined,
    webPrinterAvailable: () => api.webUsbAvailable() || api.webSerialAvailable(),
    getActiveWebPrinter: () => active,
    setActiveWebPrinter: (printer) => {
      active = printer;
    },

    async requestUsbPrinter() {
      const u = usb();
      if (!u) return null;
      let device: UsbDeviceLike;
      try {
        device = await u.requestDevice({
          filters: [
            { classCode: PRINTER_CLASS },
            ...RECEIPT_PRINTER_VENDORS.map((vendorId) => ({ vendorId })),
          ],
        });
      } catch (err) {
        if (isCancel(err)) return null;
        throw err;
      }
      const name = device.productName || device.manufacturerName || `USB device ${hex(device.vendorId)}`;
      active = { type: 'usb', name, handle: device };
      return active;
    },

    async requestSerialPrinter() {
      const s = serial();
      if (!s) return null;
      let port: SerialPortLike;
      try {
        port = await s.requestPort();
      } catch (err) {
        if (isCancel(err)) return null;
        throw err;
      }
      const info = port.getInfo();
      const name =
        info.usbProductId !== undefined
          ? `Serial device ${hex(info.usbVendorId)}:${hex(info.usbProductId)}`
          : 'Serial printer';
      active = { type: 'serial', name, handle: port };
      return active;
    },

    async getGrantedUsbPrinters() {
      const u = usb();
      if (!u) return [];
      return (await u.getDevices()).map((d) => ({
        type: 'usb' as const,
        name: d.productName || d.manufacturerName || `USB ${hex(d.vendorId)}`,
        handle: d,
      }));
    },

    async getGrantedSerialPorts() {
      const s = serial();
      if (!s) return [];
      return (await s.getPorts()).map((p, i) => {
        const info = p.getInfo();
        const name =
          info.usbProductId !== undefined
            ? `Serial ${hex(info.usbVendorId)}:${hex(info.usbProductId)}`
            : `Serial port ${i + 1}`;
        return { type: 'serial' as const, name, handle: p };
      });
    },

    async discoverWebPrinters() {
      return [...(await api.getGrantedUsbPrinters()), ...(await api.getGrantedSerialPorts())];
    },

    async webPrint(bytes, printer) {
      const target = printer ?? active;
      if (!target) throw new Error(NO_PRINTER_SELECTED);
      if (target.type === 'usb') await usbWrite(target.handle, bytes);
      else await serialWrite(target.handle, bytes);
    },
  };
  return api;
}

async function usbWrite(device: UsbDeviceLike, bytes: Uint8Array): Promise<void> {
  try {
    await device.open();
  } catch (err) {
    const message = err instanceof Error ? err.message : String(err);
    if (/access denied|permission/i.test(message)) throw new Error(DRIVER_HOLDS_PRINTER);
    throw err;
  }
  try {
    if (device.configuration === null) await device.selectConfiguration(1);
    const interfaces = device.configuration?.interfaces ?? [];
    const iface =
      interfaces.find((i) => i.alternates.some((a) => a.interfaceClass === PRINTER_CLASS)) ?? interfaces[0];
    if (!iface) throw new Error('No interface found on USB device');
    await device.claimInterface(iface.interfaceNumber);
    const alternate = iface.alternates.find((a) => a.interfaceClass === PRINTER_CLASS) ?? iface.alternates[0];
    const endpoint = alternate?.endpoints.find((e) => e.direction === 'out' && e.type === 'bulk');
    if (!endpoint) {
      await device.releaseInterface(iface.interfaceNumber);
      throw new Error('No bulk-OUT endpoint found on USB printer');
    }
    for (let offset = 0; offset < bytes.length; offset += USB_CHUNK) {
      await device.transferOut(endpoint.endpointNumber, bytes.subarray(offset, offset + USB_CHUNK));
    }
    await device.releaseInterface(iface.interfaceNumber);
  } finally {
    // A device left open would refuse the next receipt.
    await device.close().catch(() => undefined);
  }
}

async function serialWrite(port: SerialPortLike, bytes: Uint8Array): Promise<void> {
  await port.open({ baudRate: 9600 });
  let writer: ReturnType<NonNullable<SerialPortLike['writable']>['getWriter']> | undefined;
  try {
    if (!port.writable) throw new Error('Serial port is not writable');
    writer = port.writable.getWriter();
    await writer.write(bytes);
  } finally {
    writer?.releaseLock();
    await port.close().catch(() => undefined);
  }
}
