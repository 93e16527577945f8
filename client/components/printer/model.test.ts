import { describe, expect, it } from 'vitest';
import { DEFAULT_PRINTER_CONFIG, type PrinterConfig } from '../../services/printer';
import { connectedStatus, showMoreLabel, silentPrintingSubtitle, withWebPrinter } from './model';

const config = (patch: Partial<PrinterConfig>): PrinterConfig => ({ ...DEFAULT_PRINTER_CONFIG, ...patch });

describe('printer settings texts', () => {
  it.each([
    [config({ transport: 'lan', host: '192.168.1.87' }), 'Network - 192.168.1.87'],
    [config({ transport: 'usb', printerName: 'XP-80C' }), 'USB - XP-80C'],
    [config({ transport: 'bluetooth', comPort: '/dev/rfcomm0' }), 'Bluetooth - /dev/rfcomm0'],
    // The target is the one of the chosen transport, not whichever field happens to be filled.
    [config({ transport: 'lan', host: '', comPort: 'COM5' }), 'No printer selected yet.'],
    [config({ transport: 'spooler', host: '10.0.0.2' }), 'No printer selected yet.'],
  ])('the silent printing subtitle of %o is %s', (settings, text) => {
    expect(silentPrintingSubtitle(settings)).toBe(text);
  });

  it.each([
    [0, true, 'Checking for printers...'],
    [0, false, 'No printers connected yet'],
    [1, true, '1 printer available'],
    [3, false, '3 printers available'],
  ])('%i printers, loading %s: %s', (count, loading, text) => {
    expect(connectedStatus(count, loading)).toBe(text);
  });

  it('counts hidden devices in the show-more link', () => {
    expect([1, 2].map(showMoreLabel)).toEqual(['Show 1 more device', 'Show 2 more devices']);
  });

  it('lists a browser printer once per type and name', () => {
    const usb = { type: 'usb' as const, name: 'XP-58', handle: {} as never };
    const serial = { type: 'serial' as const, name: 'XP-58', handle: {} as never };
    expect(withWebPrinter(withWebPrinter([usb], { ...usb }), serial).map((p) => p.type)).toEqual([
      'usb',
      'serial',
    ]);
  });
});
