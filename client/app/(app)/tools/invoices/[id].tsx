import { Placeholder } from '../../../lib/Placeholder';

export default function InvoiceScreen() {
  return <Placeholder title="Invoice" />;
}
