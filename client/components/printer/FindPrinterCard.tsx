// Finds the printers the computer can reach (network, print queues, paired Bluetooth) to pick from.
import { useState } from 'react';
import { printerCandidates, type PrinterCandidate, type PrinterService } from '../../services/printer';
import { usePrinterStore } from '../../stores/printer';
import { Button } from '../ui/Button';
import { Badge, Card, Notice } from '../ui/display';
import { Text } from '../ui/Text';
import { candidatePatch, candidateSelected, errorText, listedCandidates, showMoreLabel } from './model';
import { ensurePrinterStyles } from './styles';

ensurePrinterStyles();

export function FindPrinterCard({ service, capable }: { service: PrinterService; capable: boolean }) {
  const config = usePrinterStore((s) => s.config);
  const update = usePrinterStore((s) => s.update);
  const [scanning, setScanning] = useState(false);
  const [found, setFound] = useState<PrinterCandidate[] | null>(null);
  const [showAll, setShowAll] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const detect = async (): Promise<void> => {
    setFound(null);
    setError(null);
    setShowAll(false);
    setScanning(true);
    try {
      setFound(
        printerCandidates(await service.discoverPrinters(true), {
          queuesPrintable: service.queuesPrintable(),
        }),
      );
    } catch (err) {
      setError(`Scan failed: ${errorText(err)}`);
    } finally {
      setScanning(false);
    }
  };

  const { listed, hidden } = found ? listedCandidates(found, showAll) : { listed: [], hidden: 0 };

  return (
    <Card
      title="Find my printer"
      subtitle="Scans the network, USB printers, and paired Bluetooth devices. Bluetooth printers must be paired in Windows Settings first."
    >
      <div className="td-printer-stack">
        <div className="td-printer-row">
          <Button
            disabled={!capable || scanning}
            aria-busy={scanning || undefined}
            onClick={() => void detect()}
          >
            {scanning ? 'Scanning...' : 'Detect printers'}
          </Button>
        </div>
        {error ? <Notice tone="critical">{error}</Notice> : null}
        {found && listed.length === 0 ? (
          <Text variant="subdued" role="status">
            No receipt printers found. Check the printer is powered on and on the same network / plugged in /
            paired, or enter the details manually below.
          </Text>
        ) : null}
        {listed.length > 0 ? (
          <ul className="td-printer-list" aria-label="Printers found">
            {listed.map((c) => {
              const selected = candidateSelected(c, config);
              return (
                <li key={`${c.transport}-${c.value}`}>
                  <button
                    type="button"
                    className="td-printer-option"
                    aria-pressed={selected}
                    onClick={() => update(candidatePatch(c))}
                  >
                    <span className="td-printer-option-text">
                      <span className="td-printer-option-title">{c.title}</span>
                      <span className="td-printer-option-sub">{c.subtitle}</span>
                    </span>
                    {selected ? <Badge tone="success">Selected</Badge> : null}
                  </button>
                </li>
              );
            })}
          </ul>
        ) : null}
        {hidden > 0 ? (
          <div>
            <Button variant="plain" onClick={() => setShowAll(true)}>
              {showMoreLabel(hidden)}
            </Button>
          </div>
        ) : null}
      </div>
    </Card>
  );
}
