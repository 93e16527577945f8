// The receipt printer settings: connected or found printers, how receipts print, manual entry and a
// test page. Every change is stored at once; there is nothing to save.
import { useEffect } from 'react';
import { printerService, type PrinterService } from '../../services/printer';
import { usePrinterStore } from '../../stores/printer';
import { Card } from '../ui/display';
import { Spinner } from '../ui/Spinner';
import { Heading, Text } from '../ui/Text';
import { ConnectedPrintersCard } from './ConnectedPrintersCard';
import { FindPrinterCard } from './FindPrinterCard';
import { ManualSetup } from './ManualSetup';
import { PrinterOptionsCard } from './PrinterOptionsCard';
import { ensurePrinterStyles } from './styles';
import { TestPrint } from './TestPrint';

ensurePrinterStyles();

export function PrinterSettings({ service = printerService }: { service?: PrinterService }) {
  const isHydrated = usePrinterStore((s) => s.isHydrated);
  const hydrate = usePrinterStore((s) => s.hydrate);
  useEffect(() => hydrate(), [hydrate]);

  if (!isHydrated)
    return (
      <div className="td-printer">
        <Spinner size="lg" label="Loading printer settings" />
      </div>
    );

  const desktop = service.isDesktopHost();
  const browser = service.isWebPrinterHost();
  const capable = desktop || browser;

  return (
    <div className="td-printer">
      <header className="td-printer-stack" style={{ gap: 'var(--td-space-2)' }}>
        <Heading level={1}>Receipt printer</Heading>
        <Text variant="subdued">
          Print 58 or 80 mm thermal receipts silently - over the shop network, USB, or Bluetooth. Works with
          any ESC/POS printer (Xprinter, Rongta, HOP, Epson TM series).
        </Text>
      </header>
      {!capable ? (
        <Card>
          <Text>
            Silent printing requires Chrome or Edge on the web, or the Tendora desktop till / Android app. On
            unsupported browsers receipts print via the browser dialog instead.
          </Text>
        </Card>
      ) : null}
      {browser ? (
        <ConnectedPrintersCard service={service} />
      ) : (
        <FindPrinterCard service={service} capable={capable} />
      )}
      <PrinterOptionsCard capable={capable} browserPath={browser && !desktop} />
      <ManualSetup browser={!desktop} />
      <TestPrint service={service} capable={capable} />
    </div>
  );
}
