// Browser only: the USB and serial printers granted to this page, one of them active for silent prints.
import { useEffect, useState } from 'react';
import type { PrinterService, WebPrinter } from '../../services/printer';
import { usePrinterStore } from '../../stores/printer';
import { Button } from '../ui/Button';
import { Badge, Card, Notice } from '../ui/display';
import { Spinner } from '../ui/Spinner';
import { Text } from '../ui/Text';
import {
  ANDROID_APP_URL,
  connectedStatus,
  DESKTOP_APP_URL,
  errorText,
  webPrinterPatch,
  withWebPrinter,
} from './model';
import { ensurePrinterStyles } from './styles';

ensurePrinterStyles();

const samePrinter = (a: WebPrinter | null, b: WebPrinter): boolean =>
  a !== null && a.type === b.type && a.name === b.name;

function openOutside(url: string): void {
  window.open(url, '_blank', 'noopener,noreferrer');
}

export function ConnectedPrintersCard({ service }: { service: PrinterService }) {
  const web = service.web;
  const update = usePrinterStore((s) => s.update);
  const outsideHost = !service.isDesktopHost();
  const [printers, setPrinters] = useState<WebPrinter[]>([]);
  const [loading, setLoading] = useState(outsideHost);
  const [active, setActive] = useState<WebPrinter | null>(() => web.getActiveWebPrinter());
  const [error, setError] = useState<string | null>(null);

  const choose = (printer: WebPrinter): void => {
    web.setActiveWebPrinter(printer);
    setActive(printer);
    update(webPrinterPatch(printer));
  };

  useEffect(() => {
    if (!outsideHost) return;
    let live = true;
    web
      .discoverWebPrinters()
      .then((found) => {
        if (!live) return;
        setPrinters(found);
        const first = found[0];
        if (first && !web.getActiveWebPrinter()) {
          web.setActiveWebPrinter(first);
          setActive(first);
          usePrinterStore.getState().update(webPrinterPatch(first));
        }
      })
      // A browser that refuses the device list simply shows none.
      .catch(() => undefined)
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [outsideHost, web]);

  const add = async (request: () => Promise<WebPrinter | null>): Promise<void> => {
    setError(null);
    try {
      const chosen = await request();
      if (!chosen) return;
      setPrinters((list) => withWebPrinter(list, chosen));
      choose(chosen);
    } catch (err) {
      setError(errorText(err));
    }
  };

  return (
    <Card title="Connected printers" subtitle={connectedStatus(printers.length, loading)}>
      <div className="td-printer-stack">
        {printers.length > 0 ? (
          <ul className="td-printer-list" aria-label="Connected printers">
            {printers.map((p, i) => (
              <li key={`${p.type}-${p.name}-${i}`}>
                <button
                  type="button"
                  className="td-printer-option"
                  aria-pressed={samePrinter(active, p)}
                  onClick={() => choose(p)}
                >
                  <span className="td-printer-option-text">
                    <span className="td-printer-option-title">{p.name}</span>
                    <span className="td-printer-option-sub">
                      {p.type === 'usb' ? 'USB printer' : 'Serial / Bluetooth'}
                    </span>
                  </span>
                  {samePrinter(active, p) ? <Badge tone="success">Active</Badge> : null}
                </button>
              </li>
            ))}
          </ul>
        ) : loading ? (
          <div className="td-printer-row">
            <Spinner label={null} />
            <Text variant="subdued">Looking for printers...</Text>
          </div>
        ) : (
          <Text variant="subdued">
            Connect a receipt printer via USB or serial to get started. Make sure it&apos;s powered on and
            plugged in.
          </Text>
        )}
        <div className="td-printer-row">
          <Button
            variant="secondary"
            disabled={!web.webUsbAvailable()}
            onClick={() => void add(() => web.requestUsbPrinter())}
          >
            Add USB printer
          </Button>
          <Button
            variant="secondary"
            disabled={!web.webSerialAvailable()}
            onClick={() => void add(() => web.requestSerialPrinter())}
          >
            Add serial printer
          </Button>
        </div>
        {error ? <Notice tone="critical">{error}</Notice> : null}
        <div className="td-printer-note">
          <span className="td-printer-note-title">Install your printer&apos;s driver first.</span>
          <span className="td-printer-note-text">
            Chrome can only print to printers that Windows already knows about. Download the driver from your
            printer manufacturer (Xprinter, Epson, Rongta, Star, Bixolon, etc.) and install it, then reload
            this page. Receipts will print through the browser dialog to that installed printer.
          </span>
        </div>
        <div className="td-printer-note">
          <span className="td-printer-note-title">Cash drawer kick does not work on the web.</span>
          <span className="td-printer-note-text">
            The browser print dialog cannot send the raw drawer-open command (ESC p) to the printer. To use
            the automatic cash-drawer kick, install the Tendora desktop app, or use the Android app on a phone
            or tablet connected to the printer.
          </span>
        </div>
        <div className="td-printer-row">
          <Button variant="dark" onClick={() => openOutside(DESKTOP_APP_URL)}>
            Get the desktop app
          </Button>
          <Button variant="secondary" onClick={() => openOutside(ANDROID_APP_URL)}>
            Get the Android app
          </Button>
        </div>
      </div>
    </Card>
  );
}
