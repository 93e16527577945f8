// Entering the printer by hand: connection type, then the address, queue name or serial port.
import { useState, type ComponentProps } from 'react';
import { normaliseComPort, normaliseHost, parsePortInput, portInputError } from '../../services/printer';
import { usePrinterStore } from '../../stores/printer';
import { RadioGroup } from '../ui/controls';
import { Button } from '../ui/Button';
import { Card, Notice } from '../ui/display';
import { DESKTOP_APP_URL } from './model';
import { TextField } from '../ui/fields';

const TRANSPORTS = [
  { value: 'lan', label: 'Network' },
  { value: 'usb', label: 'USB' },
  { value: 'bluetooth', label: 'Bluetooth' },
] as const;

type StoredFieldProps = Omit<ComponentProps<typeof TextField>, 'onBlur'> & {
  /** What the box shows while it is being edited, from the typed text. */
  shown?: (typed: string) => string;
};

// Settings are stored as they are typed, normalised; the box keeps the typed text until it loses
// focus, so a port can be cleared and retyped although an empty port stores 9100.
function StoredField({ value, onChange, shown = (t) => t, ...rest }: StoredFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <TextField
      {...rest}
      value={typed ?? value}
      onChange={(text) => {
        setTyped(shown(text));
        onChange(text);
      }}
      onBlur={() => setTyped(null)}
    />
  );
}

export function ManualSetup({ browser = false }: { browser?: boolean }) {
  const config = usePrinterStore((s) => s.config);
  const update = usePrinterStore((s) => s.update);
  const [open, setOpen] = useState(false);
  const [portError, setPortError] = useState<string | null>(null);
  return (
    <Card>
      <div className="td-printer-stack">
        <button
          type="button"
          className="td-printer-disclosure"
          aria-expanded={open}
          aria-controls="printer-manual-setup"
          onClick={() => setOpen((v) => !v)}
        >
          Manual setup
          <svg className="td-printer-chevron" width="16" height="16" viewBox="0 0 16 16" aria-hidden="true">
            <path d="M4 6l4 4 4-4" fill="none" stroke="currentColor" strokeWidth="2" strokeLinecap="round" />
          </svg>
        </button>
        {open ? (
          <div id="printer-manual-setup" className="td-printer-stack">
            <div className="td-printer-stack">
              <span className="td-label" aria-hidden="true">
                Connection type
              </span>
              <RadioGroup
                label="Connection type"
                options={TRANSPORTS}
                value={config.transport}
                onChange={(transport) => update({ transport })}
              />
            </div>
            {config.transport === 'lan' ? (
              <>
                <StoredField
                  label="Printer IP address"
                  placeholder="192.168.1.87"
                  hint="On the printer's self-test page or your router's DHCP list."
                  inputMode="decimal"
                  autoComplete="off"
                  value={config.host}
                  onChange={(text) => update({ host: normaliseHost(text) })}
                />
                <StoredField
                  label="Port"
                  placeholder="9100"
                  inputMode="numeric"
                  autoComplete="off"
                  value={String(config.port)}
                  shown={(text) => text.replace(/\D/g, '')}
                  error={portError}
                  onChange={(text) => {
                    // A port past the last one is refused, and the stored port stays as it was.
                    const error = portInputError(text);
                    setPortError(error);
                    if (!error) update({ port: parsePortInput(text) });
                  }}
                />
                {browser ? (
                  <Notice
                    tone="warning"
                    title="A browser cannot reach network printers."
                    action={
                      <Button
                        variant="dark"
                        onClick={() => window.open(DESKTOP_APP_URL, '_blank', 'noopener,noreferrer')}
                      >
                        Get the desktop app
                      </Button>
                    }
                  >
                    Use the Tendora desktop app for a network printer, or connect the printer by USB or serial
                    cable and choose it under Connected printers.
                  </Notice>
                ) : null}
              </>
            ) : null}
            {config.transport === 'usb' ? (
              <StoredField
                label="Windows printer name"
                placeholder="XP-80C"
                hint="Exactly as shown in Windows Settings, Printers and scanners. Use Detect printers above to pick from a list."
                autoComplete="off"
                value={config.printerName}
                onChange={(printerName) => update({ printerName })}
              />
            ) : null}
            {config.transport === 'bluetooth' ? (
              <StoredField
                label="COM port"
                placeholder="COM5"
                hint="Pair the printer in Windows Bluetooth settings first - it appears as an outgoing COM port."
                autoComplete="off"
                value={config.comPort}
                onChange={(text) => update({ comPort: normaliseComPort(text) })}
              />
            ) : null}
          </div>
        ) : null}
      </div>
    </Card>
  );
}
