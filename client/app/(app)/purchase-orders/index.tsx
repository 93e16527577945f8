import { Placeholder } from '../../lib/Placeholder';

export default function PurchaseOrdersScreen() {
  return <Placeholder title="Purchase orders" />;
}
