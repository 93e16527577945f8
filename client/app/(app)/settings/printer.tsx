import { Placeholder } from '../../lib/Placeholder';

export default function ReceiptPrinterScreen() {
  return <Placeholder title="Receipt printer" />;
}
