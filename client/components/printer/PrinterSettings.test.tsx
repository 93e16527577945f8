import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  createPrinterService,
  createWebPrinters,
  DEFAULT_PRINTER_CONFIG,
  encodeTestPage,
  PRINTER_CONFIG_KEY,
  type DiscoveredPrinters,
  type PrinterConfig,
} from '../../services/printer';
import type { DeviceNavigator, SerialPortLike, UsbDeviceLike } from '../../services/printer/webDevices';
import { usePrinterStore } from '../../stores/printer';
import { PrinterSettings } from './PrinterSettings';

interface Call {
  command: string;
  args: Record<string, unknown>;
}

const NOTHING_FOUND: Omit<DiscoveredPrinters, 'bt'> = { lan: [], system: [], serial: [] };

/** The screen inside a desktop host whose commands answer from `reply`. */
function inHost(reply: (call: Call) => unknown) {
  const calls: Call[] = [];
  const service = createPrinterService({
    isDesktopHost: () => true,
    // A build that prints to installed queues, so likely ones are offered first.
    spoolerPrinting: () => true,
    invokeHost: async (command, args) => {
      calls.push({ command, args });
      return reply({ command, args });
    },
    web: createWebPrinters(() => ({})),
  });
  render(<PrinterSettings service={service} />);
  return calls;
}

function inBrowser(nav: DeviceNavigator) {
  const service = createPrinterService({
    isDesktopHost: () => false,
    invokeHost: async () => {
      throw new Error('no host here');
    },
    web: createWebPrinters(() => nav),
  });
  render(<PrinterSettings service={service} />);
  return service;
}

function usbDevice(productName: string): UsbDeviceLike {
  return {
    vendorId: 0x0fe6,
    productName,
    configuration: null,
    open: async () => undefined,
    close: async () => undefined,
    selectConfiguration: async () => undefined,
    claimInterface: async () => undefined,
    releaseInterface: async () => undefined,
    transferOut: async () => undefined,
  };
}

function serialPort(): SerialPortLike {
  return {
    getInfo: () => ({ usbVendorId: 0x1a86, usbProductId: 0x7523 }),
    open: async () => undefined,
    close: async () => undefined,
    writable: null,
  };
}

const stored = (): PrinterConfig => usePrinterStore.getState().config;
const settle = () => act(async () => undefined);

function press(name: string | RegExp): void {
  fireEvent.click(screen.getByRole('button', { name }));
}

function openManualSetup(): void {
  press('Manual setup');
}

function type(label: string, text: string): void {
  fireEvent.change(screen.getByLabelText(label), { target: { value: text } });
}

beforeEach(() => {
  localStorage.clear();
  usePrinterStore.setState({ config: { ...DEFAULT_PRINTER_CONFIG }, isHydrated: false });
});
afterEach(cleanup);

describe('the printer settings screen in the desktop host', () => {
  it('lists network printers, then likely queues, then Bluetooth ports, and stores the choice', async () => {
    const calls = inHost(() => ({
      lan: [{ host: '192.168.1.23', port: 9100 }],
      system: [
        { name: 'Microsoft Print to PDF', port: 'PORTPROMPT:', driver: 'Microsoft Print To PDF' },
        { name: 'XP-80C', port: 'USB001', driver: '' },
      ],
      serial: [
        { port: '/dev/ttyS0', kind: 'other' },
        { port: '/dev/rfcomm0', kind: 'bluetooth' },
      ],
    }));
    press('Detect printers');
    await settle();

    expect(calls).toEqual([{ command: 'discover_printers', args: { scanLan: true } }]);
    const list = screen.getByRole('list', { name: 'Printers found' });
    expect(
      within(list)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual([
      '192.168.1.23Network printer - port 9100',
      'XP-80CUSB001 - installed printer',
      '/dev/rfcomm0Paired Bluetooth device',
    ]);
    press('Show 1 more device');
    expect(within(list).getAllByRole('button')).toHaveLength(4);

    fireEvent.click(within(list).getByRole('button', { name: /192\.168\.1\.23/ }));
    expect(stored()).toMatchObject({ enabled: true, transport: 'lan', host: '192.168.1.23', port: 9100 });
    expect(
      within(list)
        .getByRole('button', { name: /192\.168\.1\.23/ })
        .getAttribute('aria-pressed'),
    ).toBe('true');
    expect(screen.getByText('Network - 192.168.1.23')).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(PRINTER_CONFIG_KEY) ?? '{}')).toMatchObject({
      host: '192.168.1.23',
    });

    fireEvent.click(within(list).getByRole('button', { name: /rfcomm0/ }));
    expect(stored()).toMatchObject({ transport: 'bluetooth', comPort: '/dev/rfcomm0' });
  });

  it('says when nothing was found and passes a failed scan on with its message', async () => {
    let answer: () => unknown = () => NOTHING_FOUND;
    inHost(() => answer());
    press('Detect printers');
    await settle();
    expect(screen.getByText(/^No receipt printers found\./)).toBeTruthy();

    answer = () => {
      throw new Error('command discover_printers not found');
    };
    press('Detect printers');
    await settle();
    expect(screen.getByText('Scan failed: command discover_printers not found')).toBeTruthy();
    expect(screen.queryByText(/^No receipt printers found\./)).toBeNull();
  });

  it('sends the test page only to a printer that was entered, and shows the host error unchanged', async () => {
    const off = 'could not reach printer at 192.168.1.50:9100 - Connection refused (os error 111)';
    let fail = false;
    const calls = inHost(() => {
      if (fail) throw off;
      return null;
    });
    press('Print test page');
    await settle();
    expect(screen.getByText('Could not print: Select or enter a printer first.')).toBeTruthy();
    expect(calls).toEqual([]);

    // Silent printing may still be off: the test page is how the printer is checked first.
    openManualSetup();
    type('Printer IP address', ' 192.168.1.50 ');
    press('Print test page');
    await settle();
    expect(screen.getByText('Test page sent. Check the printer.')).toBeTruthy();
    const sent = calls[0]?.args ?? {};
    expect(sent.host).toBe('192.168.1.50');
    expect(sent.port).toBe(9100);
    // The page's clock line differs by the second; its frame is fixed.
    const page = Array.from(encodeTestPage(new Date(0)));
    expect((sent.bytes as number[]).slice(0, 24)).toEqual(page.slice(0, 24));
    expect((sent.bytes as number[]).slice(-4)).toEqual([29, 86, 66, 3]);

    fail = true;
    press('Print test page');
    await settle();
    expect(screen.getByText(`Could not print: ${off}`)).toBeTruthy();
  });

  it('tells a plain browser that it cannot reach a typed network printer', () => {
    inBrowser({});
    openManualSetup();
    type('Printer IP address', '192.168.1.50');
    expect(screen.getByText('A browser cannot reach network printers.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Get the desktop app' })).toBeTruthy();
  });

  it('stores what is typed in manual setup as the printer needs it', () => {
    inHost(() => null);
    openManualSetup();
    const port = screen.getByLabelText('Port');
    for (const [typed, want, shown] of [
      ['91a00', 9100, '9100'],
      ['0', 9100, '0'],
      ['', 9100, ''],
      ['515', 515, '515'],
    ] as const) {
      type('Port', typed);
      expect(stored().port).toBe(want);
      expect((port as HTMLInputElement).value).toBe(shown);
    }
    // A port past 65535 is refused: the stored port stays and the field says why.
    type('Port', '70000');
    expect(stored().port).toBe(515);
    expect(screen.getByText('Port numbers go up to 65535.')).toBeTruthy();
    type('Port', '515');
    fireEvent.blur(port);
    expect((port as HTMLInputElement).value).toBe('515');
    expect(screen.queryByText('A browser cannot reach network printers.')).toBeNull();

    fireEvent.click(screen.getByRole('radio', { name: 'Bluetooth' }));
    type('COM port', '  /dev/rfcomm0 ');
    expect(stored()).toMatchObject({ transport: 'bluetooth', comPort: '/dev/rfcomm0' });

    fireEvent.click(screen.getByRole('radio', { name: 'USB' }));
    type('Windows printer name', 'XP-80C ');
    expect(stored()).toMatchObject({ transport: 'usb', printerName: 'XP-80C ' });
    expect(screen.getByText('USB - XP-80C')).toBeTruthy();
  });

  it('keeps the sale switches off until silent printing is on', () => {
    localStorage.setItem(PRINTER_CONFIG_KEY, JSON.stringify({ host: '10.0.0.9', paperWidth: 58 }));
    inHost(() => null);
    const auto = screen.getByRole('switch', { name: 'Auto-print receipt after every sale' });
    expect(auto.hasAttribute('disabled')).toBe(true);
    expect(screen.getByRole('radio', { name: '58 mm' }).getAttribute('aria-checked')).toBe('true');

    fireEvent.click(screen.getByRole('switch', { name: 'Silent printing' }));
    expect(stored()).toMatchObject({ enabled: true, host: '10.0.0.9' });
    expect(auto.hasAttribute('disabled')).toBe(false);
    fireEvent.click(auto);
    fireEvent.click(screen.getByRole('radio', { name: '80 mm' }));
    expect(stored()).toMatchObject({ autoPrintOnSale: true, paperWidth: 80 });
    expect(
      screen.getByRole('switch', { name: 'Open cash drawer on cash sales' }).hasAttribute('disabled'),
    ).toBe(false);
  });
});

describe('the printer settings screen elsewhere', () => {
  it('offers nothing silent in a browser without device access', () => {
    inBrowser({});
    expect(screen.getByText(/^Silent printing requires Chrome or Edge/)).toBeTruthy();
    for (const name of ['Detect printers', 'Print test page'])
      expect(screen.getByRole('button', { name }).hasAttribute('disabled')).toBe(true);
    expect(screen.getByRole('switch', { name: 'Silent printing' }).hasAttribute('disabled')).toBe(true);
  });

  it('makes the first granted printer active and adds a chosen serial port as the active one', async () => {
    const port = serialPort();
    const service = inBrowser({
      usb: { getDevices: async () => [usbDevice('XP-58')], requestDevice: async () => usbDevice('XP-58') },
      serial: { getPorts: async () => [], requestPort: async () => port },
    });
    expect(screen.getByText('Checking for printers...')).toBeTruthy();
    await settle();

    expect(screen.getByText('1 printer available')).toBeTruthy();
    expect(stored()).toMatchObject({ enabled: true, transport: 'usb', printerName: 'XP-58' });
    expect(service.web.getActiveWebPrinter()?.name).toBe('XP-58');
    expect(screen.queryByRole('button', { name: 'Detect printers' })).toBeNull();
    const drawer = screen.getByRole('switch', { name: 'Open cash drawer on cash sales' });
    expect(drawer.hasAttribute('disabled')).toBe(true);
    expect(screen.getByText(/Not supported in the browser — use the Tendora desktop/)).toBeTruthy();

    press('Add serial printer');
    await settle();
    expect(screen.getByText('2 printers available')).toBeTruthy();
    expect(stored()).toMatchObject({ transport: 'bluetooth', comPort: 'Serial device 1a86:7523' });
    const active = screen.getByText('Active').closest('button');
    expect(active?.textContent).toContain('Serial device 1a86:7523');

    // The same printer chosen again is not listed twice.
    press('Add USB printer');
    await settle();
    expect(screen.getByText('2 printers available')).toBeTruthy();
    expect(stored()).toMatchObject({ transport: 'usb', printerName: 'XP-58' });
  });

  it('shows a chooser failure, but not a cancelled chooser', async () => {
    let failure = Object.assign(new Error('No device selected.'), { name: 'NotFoundError' });
    inBrowser({
      usb: {
        getDevices: async () => [],
        requestDevice: async () => {
          throw failure;
        },
      },
    });
    await settle();
    expect(screen.getByText(/^Connect a receipt printer via USB or serial/)).toBeTruthy();
    expect(screen.getByText('No printers connected yet')).toBeTruthy();

    press('Add USB printer');
    await settle();
    expect(screen.queryByRole('alert')).toBeNull();

    failure = Object.assign(new Error('Access denied.'), { name: 'SecurityError' });
    press('Add USB printer');
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Access denied.');
  });
});
