import { Placeholder } from '../../../lib/Placeholder';

export default function NewInvoiceScreen() {
  return <Placeholder title="New invoice" />;
}
