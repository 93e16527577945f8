import { Placeholder } from '../lib/Placeholder';

export default function PurchaseOrderScreen() {
  return <Placeholder title="Purchase order" />;
}
