import { describe, expect, it } from 'vitest';
import {
  defaultPrinterConfig,
  normaliseComPort,
  parsePortInput,
  portInputError,
  parseStoredConfig,
  type PrinterConfig,
} from './config';
import { encodeReceipt, encodeTestPage } from './escpos';
import {
  createPrinterService,
  hostPrintsToQueues,
  likelyReceiptPrinter,
  printerCandidates,
  printerTarget,
  WEB_NO_DEVICE,
  type PrinterIO,
} from './service';
import {
  createWebPrinters,
  DRIVER_HOLDS_PRINTER,
  NO_PRINTER_SELECTED,
  type DeviceNavigator,
  type UsbDeviceLike,
} from './webDevices';

interface Call {
  command: string;
  args: Record<string, unknown>;
}

function fakeHost(reply: (call: Call) => unknown = () => null) {
  const calls: Call[] = [];
  return {
    calls,
    io: (nav: DeviceNavigator = {}): PrinterIO => ({
      isDesktopHost: () => true,
      invokeHost: async (command, args) => {
        calls.push({ command, args });
        return reply({ command, args });
      },
      web: createWebPrinters(() => nav),
    }),
  };
}

function fakeUsbDevice(options: { openError?: string; endpoints?: UsbDeviceLike['configuration'] } = {}) {
  const log: string[] = [];
  const chunks: number[] = [];
  const device: UsbDeviceLike = {
    vendorId: 0x0fe6,
    productName: 'XP-80C',
    configuration: null,
    open: async () => {
      if (options.openError) throw new Error(options.openError);
      log.push('open');
    },
    close: async () => void log.push('close'),
    selectConfiguration: async (n) => {
      log.push(`config ${n}`);
      device.configuration = options.endpoints ?? {
        interfaces: [
          { interfaceNumber: 0, alternates: [{ interfaceClass: 3, endpoints: [] }] },
          {
            interfaceNumber: 1,
            alternates: [
              {
                interfaceClass: 7,
                endpoints: [
                  { endpointNumber: 1, direction: 'in', type: 'bulk' },
                  { endpointNumber: 2, direction: 'out', type: 'bulk' },
                ],
              },
            ],
          },
        ],
      };
    },
    claimInterface: async (n) => void log.push(`claim ${n}`),
    releaseInterface: async (n) => void log.push(`release ${n}`),
    transferOut: async (ep, data) => {
      log.push(`out ${ep}`);
      chunks.push(data.length);
      return {};
    },
  };
  return { device, log, chunks };
}

const config = (patch: Partial<PrinterConfig>): PrinterConfig => ({ ...defaultPrinterConfig(), ...patch });
const sale = { _id: '64f1c2a9e8b7d6c5b4a39281', total: 100, payment: { method: 'cash' } };

describe('settings', () => {
  it('starts a fresh device disabled on lan port 9100, 80 mm, drawer on cash', () => {
    const c = defaultPrinterConfig();
    expect(c).toMatchObject({
      enabled: false,
      transport: 'lan',
      port: 9100,
      paperWidth: 80,
      openDrawerOnCash: true,
    });
    expect(createPrinterService(fakeHost().io()).printerReady(c)).toBe(false);
  });

  it.each([
    ['nothing stored', null, defaultPrinterConfig()],
    ['unreadable text', '{not json', defaultPrinterConfig()],
    ['a JSON list', '[1,2]', defaultPrinterConfig()],
    ['JSON null', 'null', defaultPrinterConfig()],
    [
      'an older version without printMerchantCopy',
      JSON.stringify({ enabled: true, host: '10.0.0.5', legacyFlag: 'kept' }),
      {
        ...defaultPrinterConfig(),
        enabled: true,
        host: '10.0.0.5',
        legacyFlag: 'kept',
        printMerchantCopy: false,
      },
    ],
  ])('reads %s', (_name, raw, expected) => {
    expect(parseStoredConfig(raw)).toEqual(expected);
  });

  it.each([
    ['91a00', 9100],
    ['0', 9100],
    ['', 9100],
    ['515', 515],
    [' 9 1 0 1 ', 9101],
  ])('port typed as %j stores %i', (typed, port) => {
    expect(parsePortInput(typed)).toBe(port);
  });

  it.each([
    ['65535', null],
    ['65536', 'Port numbers go up to 65535.'],
    ['9100000', 'Port numbers go up to 65535.'],
    ['', null],
  ])('port typed as %j is refused with %j', (typed, error) => {
    expect(portInputError(typed)).toBe(error);
  });

  it('keeps the letter case of serial port names', () => {
    expect(normaliseComPort('  /dev/rfcomm0 ')).toBe('/dev/rfcomm0');
    expect(normaliseComPort('COM5')).toBe('COM5');
  });
});

describe('printerReady and printerTarget', () => {
  const service = createPrinterService(fakeHost().io());
  it.each([
    [{ enabled: true, transport: 'lan', host: '' }, false, 'network printer'],
    [{ enabled: true, transport: 'lan', host: '192.168.1.87' }, true, '192.168.1.87'],
    [{ enabled: false, transport: 'lan', host: '192.168.1.87' }, false, '192.168.1.87'],
    [{ enabled: true, transport: 'usb', printerName: 'XP-80C' }, true, 'XP-80C'],
    [{ enabled: true, transport: 'usb' }, false, 'USB printer'],
    [{ enabled: true, transport: 'bluetooth', comPort: 'COM5' }, true, 'COM5'],
    [{ enabled: true, transport: 'bluetooth', comPort: 'COM5', btAddress: 'AA:BB' }, true, 'AA:BB'],
    [{ enabled: true, transport: 'bluetooth', btName: 'MTP-II', btAddress: 'AA:BB' }, false, 'MTP-II'],
    [{ enabled: true, transport: 'bluetooth' }, false, 'Bluetooth printer'],
    [{ enabled: true, transport: 'carrier-pigeon', host: 'x' }, false, 'printer'],
  ] as [Partial<PrinterConfig>, boolean, string][])('%j', (patch, ready, target) => {
    expect(service.printerReady(config(patch))).toBe(ready);
    expect(printerTarget(config(patch))).toBe(target);
  });
});

describe('sending on the host path', () => {
  it.each([
    [
      'lan',
      { transport: 'lan', host: '127.0.0.1', port: 9101 },
      'print_escpos',
      { host: '127.0.0.1', port: 9101 },
    ],
    ['usb', { transport: 'usb', printerName: 'XP-80C' }, 'print_escpos_spooler', { printerName: 'XP-80C' }],
    [
      'bluetooth',
      { transport: 'bluetooth', comPort: '/dev/rfcomm0' },
      'print_escpos_serial',
      { portName: '/dev/rfcomm0', baud: null },
    ],
  ] as [string, Partial<PrinterConfig>, string, Record<string, unknown>][])(
    '%s sends the encoded bytes as integers',
    async (_name, patch, command, args) => {
      const host = fakeHost();
      await createPrinterService(host.io()).sendReceipt(sale, null, config({ enabled: true, ...patch }));
      expect(host.calls).toHaveLength(1);
      const call = host.calls[0];
      expect(call?.command).toBe(command);
      expect(call?.args).toMatchObject(args);
      const sent = call?.args.bytes as number[];
      expect(Array.isArray(sent)).toBe(true);
      expect(sent).toEqual(Array.from(encodeReceipt(sale, null, { paperWidth: 80, openDrawer: true })));
    },
  );

  it.each([
    ['the setting decides for cash', {}, { openDrawerOnCash: true }, true],
    ['the setting off', {}, { openDrawerOnCash: false }, false],
    ['null leaves it to the setting', { openDrawerOverride: null }, { openDrawerOnCash: true }, true],
    ['non-cash override', { openDrawerOverride: false }, { openDrawerOnCash: true }, false],
    ['merchant copy never', { merchantCopy: true }, { openDrawerOnCash: true }, false],
  ] as const)('drawer: %s', async (_name, options, patch, pulses) => {
    const host = fakeHost();
    await createPrinterService(host.io()).sendReceipt(
      sale,
      null,
      config({ enabled: true, host: 'h', ...patch }),
      options,
    );
    const sent = (host.calls[0]?.args.bytes as number[]).join(',');
    expect(sent.includes('27,112,0,25,255')).toBe(pulses);
  });

  it('encodes with the paper width and the fallback QR address', async () => {
    const host = fakeHost();
    await createPrinterService(host.io()).sendReceipt(
      sale,
      null,
      config({ enabled: true, host: 'h', paperWidth: 58 }),
      { fallbackQrUrl: 'https://r.test/r/u1', openDrawerOverride: false },
    );
    expect(host.calls[0]?.args.bytes).toEqual(
      Array.from(encodeReceipt(sale, null, { paperWidth: 58, fallbackQrUrl: 'https://r.test/r/u1' })),
    );
  });

  it("passes the host's error text unchanged", async () => {
    const host = fakeHost(() => {
      throw new Error('could not reach printer at 10.0.0.9:9100 - connection refused');
    });
    await expect(
      createPrinterService(host.io()).printerTestPage(config({ enabled: true, host: '10.0.0.9' })),
    ).rejects.toThrow(/^could not reach printer at 10\.0\.0\.9:9100 - connection refused$/);
  });

  it('sends the test page', async () => {
    const host = fakeHost();
    await createPrinterService(host.io()).printerTestPage(config({ enabled: true, host: 'h' }));
    const sent = host.calls[0]?.args.bytes as number[];
    expect(sent.slice(0, 2)).toEqual([27, 64]);
    expect(sent.length).toBe(encodeTestPage().length);
  });
});

describe('discoverPrinters', () => {
  it('asks the host and adds an empty Bluetooth list', async () => {
    const host = fakeHost(() => ({ lan: [{ host: '127.0.0.1', port: 9100 }], system: [], serial: [] }));
    const found = await createPrinterService(host.io()).discoverPrinters(false);
    expect(host.calls).toEqual([{ command: 'discover_printers', args: { scanLan: false } }]);
    expect(found).toEqual({ lan: [{ host: '127.0.0.1', port: 9100 }], system: [], serial: [], bt: [] });
  });

  it('rejects a reply of the wrong shape', async () => {
    const host = fakeHost(() => ({ lan: 'nope' }));
    await expect(createPrinterService(host.io()).discoverPrinters()).rejects.toThrow(/unreadable/);
  });

  it('orders candidates LAN, likely queues, Bluetooth, then hidden queues', () => {
    const list = printerCandidates({
      lan: [{ host: '192.168.1.87', port: 9100 }],
      system: [
        { name: 'Office Laser', port: 'IP_10.0.0.2', driver: 'HP' },
        { name: 'XP-80C', port: 'USB001', driver: '' },
      ],
      serial: [
        { port: 'COM3', kind: 'usb' },
        { port: '/dev/rfcomm0', kind: 'bluetooth' },
      ],
      bt: [],
    });
    expect(list.map((c) => [c.transport, c.value, c.weight, c.subtitle])).toEqual([
      ['lan', '192.168.1.87', 0, 'Network printer - port 9100'],
      ['usb', 'XP-80C', 1, 'USB001 - installed printer'],
      ['bluetooth', '/dev/rfcomm0', 2, 'Paired Bluetooth device'],
      ['usb', 'Office Laser', 3, 'IP_10.0.0.2 - HP'],
    ]);
  });

  it('never ranks a queue as likely when this build cannot print to queues', () => {
    const found = {
      lan: [],
      system: [{ name: 'XP-80C', port: 'USB001', driver: '' }],
      serial: [],
      bt: [],
    };
    expect(printerCandidates(found, { queuesPrintable: false }).map((c) => c.weight)).toEqual([3]);
    expect(createPrinterService({ ...fakeHost().io(), spoolerPrinting: () => false }).queuesPrintable()).toBe(
      false,
    );
  });
});

describe('hostPrintsToQueues', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/605.1.15', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', true],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15', false],
  ])('%s → %s', (userAgent, printable) => {
    expect(hostPrintsToQueues(userAgent)).toBe(printable);
  });

  it('ranks a Linux receipt queue as likely and an office queue behind "Show more"', () => {
    const found = {
      lan: [],
      system: [
        { name: 'Office', port: 'usb://HP/LaserJet%20400', driver: 'HP LaserJet 400' },
        { name: 'XP-80C', port: 'usb://Xprinter/XP-80C', driver: 'Local Raw Printer' },
        { name: '/dev/usb/lp0', port: '/dev/usb/lp0', driver: 'Xprinter XP-58' },
      ],
      serial: [],
      bt: [],
    };
    expect(printerCandidates(found, { queuesPrintable: true }).map((c) => [c.title, c.weight])).toEqual([
      ['XP-80C', 1],
      ['/dev/usb/lp0', 1],
      ['Office', 3],
    ]);
  });
});

describe('likelyReceiptPrinter', () => {
  it.each([
    [{ name: 'Microsoft Print to PDF', driver: 'thermal receipt', port: 'USB001' }, false],
    [{ name: 'Front desk', driver: 'Generic thermal driver', port: 'LPT1' }, true],
    [{ name: 'Front desk', driver: 'Generic', port: 'USB001' }, true],
    [{ name: 'Front desk', driver: 'Generic', port: 'LPT1' }, false],
    [{ name: 'EPSON TM-T20III', driver: '', port: '' }, true],
    [{ name: 'Fax', driver: 'POS', port: 'usb1' }, false],
  ])('%j → %s', (printer, likely) => {
    expect(likelyReceiptPrinter(printer)).toBe(likely);
  });
});

describe('browser path', () => {
  const browserIO = (nav: DeviceNavigator): PrinterIO => ({
    ...fakeHost().io(nav),
    isDesktopHost: () => false,
  });

  it('fails without an active printer and never calls the host', async () => {
    const usb = { requestDevice: async () => fakeUsbDevice().device, getDevices: async () => [] };
    const service = createPrinterService(browserIO({ usb }));
    expect(service.silentPrintHost()).toBe(true);
    expect(service.printerReady(config({ enabled: true, host: '10.0.0.2' }))).toBe(false);
    await expect(service.sendReceipt(sale, null, config({ enabled: true }))).rejects.toThrow(WEB_NO_DEVICE);
  });

  it('writes 10 000 bytes to USB as 4096, 4096 and 1808 in order, then releases and closes', async () => {
    const { device, log, chunks } = fakeUsbDevice();
    const web = createWebPrinters(() => ({
      usb: { requestDevice: async () => device, getDevices: async () => [] },
    }));
    const chosen = await web.requestUsbPrinter();
    expect(chosen?.name).toBe('XP-80C');
    await web.webPrint(new Uint8Array(10_000));
    expect(chunks).toEqual([4096, 4096, 1808]);
    expect(log).toEqual(['open', 'config 1', 'claim 1', 'out 2', 'out 2', 'out 2', 'release 1', 'close']);
  });

  it.each([
    ['Access denied.', DRIVER_HOLDS_PRINTER],
    ['Unable to claim: PERMISSION refused', DRIVER_HOLDS_PRINTER],
    ['The device was disconnected.', 'The device was disconnected.'],
  ])('USB open failure %j', async (openError, message) => {
    const { device } = fakeUsbDevice({ openError });
    const web = createWebPrinters(() => ({}));
    await expect(web.webPrint(new Uint8Array(3), { type: 'usb', name: 'x', handle: device })).rejects.toThrow(
      message,
    );
  });

  it('reports a printer without a bulk-OUT endpoint and releases it', async () => {
    const { device, log } = fakeUsbDevice({
      endpoints: {
        interfaces: [{ interfaceNumber: 0, alternates: [{ interfaceClass: 7, endpoints: [] }] }],
      },
    });
    const web = createWebPrinters(() => ({}));
    await expect(web.webPrint(new Uint8Array(3), { type: 'usb', name: 'x', handle: device })).rejects.toThrow(
      'No bulk-OUT endpoint found on USB printer',
    );
    expect(log).toContain('release 0');
    expect(log.at(-1)).toBe('close');
  });

  it('fails with no printer given or active', async () => {
    await expect(createWebPrinters(() => ({})).webPrint(new Uint8Array(1))).rejects.toThrow(
      NO_PRINTER_SELECTED,
    );
  });

  it('writes serial ports at 9600 baud and closes them even when the write fails', async () => {
    const log: string[] = [];
    const port = {
      getInfo: () => ({ usbVendorId: 0x1a86, usbProductId: 0x7523 }),
      open: async (o: { baudRate: number }) => void log.push(`open ${o.baudRate}`),
      close: async () => void log.push('close'),
      writable: {
        getWriter: () => ({
          write: async () => {
            throw new Error('device lost');
          },
          releaseLock: () => void log.push('release'),
        }),
      },
    };
    const web = createWebPrinters(() => ({
      serial: { requestPort: async () => port, getPorts: async () => [port] },
    }));
    expect((await web.requestSerialPrinter())?.name).toBe('Serial device 1a86:7523');
    expect((await web.getGrantedSerialPorts()).map((p) => p.name)).toEqual(['Serial 1a86:7523']);
    await expect(web.webPrint(new Uint8Array(2))).rejects.toThrow('device lost');
    expect(log).toEqual(['open 9600', 'release', 'close']);
  });

  it('answers nothing when the user cancels the chooser', async () => {
    const cancel = Object.assign(new Error('No device selected.'), { name: 'NotFoundError' });
    const web = createWebPrinters(() => ({
      usb: {
        requestDevice: async () => {
          throw cancel;
        },
        getDevices: async () => [],
      },
    }));
    expect(await web.requestUsbPrinter()).toBeNull();
    expect(web.getActiveWebPrinter()).toBeNull();
  });

  it('lists granted printers as system printers', async () => {
    const { device } = fakeUsbDevice();
    const service = createPrinterService(
      browserIO({ usb: { requestDevice: async () => device, getDevices: async () => [device] } }),
    );
    expect(await service.discoverPrinters()).toEqual({
      lan: [],
      serial: [],
      bt: [],
      system: [{ name: 'XP-80C', port: 'WebUSB', driver: 'USB printer' }],
    });
  });
});
