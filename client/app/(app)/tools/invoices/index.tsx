import { Placeholder } from '../../../lib/Placeholder';

export default function InvoicesScreen() {
  return <Placeholder title="Invoices" />;
}
