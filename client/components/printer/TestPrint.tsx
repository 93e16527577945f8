// Sends the fixed test page to the chosen printer and says how it went.
import { useState } from 'react';
import type { PrinterService } from '../../services/printer';
import { usePrinterStore } from '../../stores/printer';
import { Button } from '../ui/Button';
import { Notice } from '../ui/display';
import { errorText, NO_PRINTER_YET, TEST_PAGE_SENT } from './model';

type Outcome = { ok: boolean; text: string };

export function TestPrint({ service, capable }: { service: PrinterService; capable: boolean }) {
  const [sending, setSending] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  const send = async (): Promise<void> => {
    const config = usePrinterStore.getState().config;
    setOutcome(null);
    // A test page is how a shop checks a printer before switching silent printing on.
    if (!service.printerReady({ ...config, enabled: true })) {
      setOutcome({ ok: false, text: `Could not print: ${NO_PRINTER_YET}` });
      return;
    }
    setSending(true);
    try {
      await service.printerTestPage(config);
      setOutcome({ ok: true, text: TEST_PAGE_SENT });
    } catch (err) {
      setOutcome({ ok: false, text: `Could not print: ${errorText(err)}` });
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="td-printer-stack">
      <div className="td-printer-row">
        <Button
          variant="dark"
          disabled={!capable || sending}
          aria-busy={sending || undefined}
          onClick={() => void send()}
        >
          {sending ? 'Sending...' : 'Print test page'}
        </Button>
      </div>
      {outcome ? <Notice tone={outcome.ok ? 'success' : 'critical'}>{outcome.text}</Notice> : null}
    </div>
  );
}
