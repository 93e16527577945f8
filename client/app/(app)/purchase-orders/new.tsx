import { Placeholder } from '../../lib/Placeholder';

export default function NewPurchaseOrderScreen() {
  return <Placeholder title="New purchase order" />;
}
