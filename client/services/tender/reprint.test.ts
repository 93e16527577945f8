import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_PRINTER_CONFIG, type PrinterConfig } from '../printer';
import type { PrintDeps } from './print';
import { REPRINT_FAILED, reprintReceipt } from './reprint';

function deps(over: Partial<PrintDeps> = {}): PrintDeps {
  return {
    silentPrintHost: () => true,
    printerReady: () => true,
    sendReceipt: vi.fn(async () => undefined),
    printerTarget: () => '10.0.0.5',
    renderReceipt: () => '<div class="sheet">R</div>',
    wrapDocument: (sheets) => sheets.join(''),
    printHTML: vi.fn(),
    receiptUrl: (k) => `https://r.test/r/${k}`,
    warn: vi.fn(),
    ...over,
  };
}
const config: PrinterConfig = {
  ...DEFAULT_PRINTER_CONFIG,
  enabled: true,
  openDrawerOnCash: true,
  printMerchantCopy: true,
};
const row = { _id: 'o1', order_number: 'TND-1', client_uuid: 'k1', payment: { method: 'cash' }, items: [] };

describe('reprintReceipt', () => {
  it('sends the copy with the drawer held shut, even for cash with the drawer setting on', async () => {
    const d = deps();
    expect(await reprintReceipt(row, null, config, d)).toBe('');
    expect(d.sendReceipt).toHaveBeenCalledTimes(1);
    expect(d.sendReceipt).toHaveBeenCalledWith(expect.objectContaining({ _id: 'o1' }), null, config, {
      fallbackQrUrl: 'https://r.test/r/k1',
      openDrawerOverride: false,
      copy: true,
    });
  });

  it.each([
    ['no raw path', { silentPrintHost: () => false }],
    [
      'a failing printer',
      {
        sendReceipt: async () => {
          throw new Error('refused');
        },
      },
    ],
  ])('falls back to the dialog with the COPY mark and no merchant page on %s', async (_n, over) => {
    const d = deps(over);
    await reprintReceipt(row, null, config, d);
    const html = vi.mocked(d.printHTML).mock.calls[0]?.[0] ?? '';
    expect(html).toContain('>COPY<');
    expect(html).not.toContain('MERCHANT COPY');
  });

  it('says so when even the dialog fails', async () => {
    const d = deps({
      silentPrintHost: () => false,
      printHTML: () => {
        throw new Error('no frame');
      },
    });
    expect(await reprintReceipt(row, null, config, d)).toBe(REPRINT_FAILED);
  });
});
