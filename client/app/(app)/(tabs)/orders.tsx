import { Placeholder } from '../../lib/Placeholder';

export default function OrdersScreen() {
  return <Placeholder title="Orders" />;
}
