// The switches and paper width that decide how and when receipts print.
import { usePrinterStore } from '../../stores/printer';
import { RadioGroup, Switch } from '../ui/controls';
import { Card } from '../ui/display';
import { silentPrintingSubtitle } from './model';

const PAPER_WIDTHS = [
  { value: '58', label: '58 mm', description: '32 characters per line' },
  { value: '80', label: '80 mm', description: '48 characters per line - standard' },
] as const;

export function PrinterOptionsCard({ capable, browserPath }: { capable: boolean; browserPath: boolean }) {
  const config = usePrinterStore((s) => s.config);
  const update = usePrinterStore((s) => s.update);
  return (
    <Card title="Settings">
      <div className="td-printer-stack">
        <Switch
          label="Silent printing"
          description={silentPrintingSubtitle(config)}
          checked={config.enabled}
          disabled={!capable}
          onChange={(enabled) => update({ enabled })}
        />
        <div className="td-printer-stack">
          <span className="td-label" aria-hidden="true">
            Paper width
          </span>
          <RadioGroup
            label="Paper width"
            card
            columns={2}
            options={PAPER_WIDTHS}
            value={String(config.paperWidth)}
            onChange={(v) => update({ paperWidth: v === '58' ? 58 : 80 })}
          />
        </div>
        <Switch
          label="Auto-print receipt after every sale"
          description="Prints the receipt automatically as soon as a sale is completed. Silent print goes straight to a bound thermal printer; on web without one, the browser print dialog opens instead so the merchant just hits Print."
          checked={config.autoPrintOnSale}
          disabled={!config.enabled}
          onChange={(autoPrintOnSale) => update({ autoPrintOnSale })}
        />
        <Switch
          label="Print a merchant copy"
          description='Prints a second copy right after the customer receipt, labelled "MERCHANT COPY - keep for records". Useful for reconciliation and paper cash-log filing.'
          checked={config.printMerchantCopy}
          disabled={!config.enabled}
          onChange={(printMerchantCopy) => update({ printMerchantCopy })}
        />
        <Switch
          label="Open cash drawer on cash sales"
          description={
            "Kicks the drawer via the printer's RJ11 port when a cash receipt prints." +
            (browserPath
              ? ' Not supported in the browser — use the Tendora desktop or Android app for automatic drawer kick.'
              : '')
          }
          checked={config.openDrawerOnCash}
          disabled={browserPath}
          onChange={(openDrawerOnCash) => update({ openDrawerOnCash })}
        />
      </div>
    </Card>
  );
}
