import { Placeholder } from '../../lib/Placeholder';

export default function OrderScreen() {
  return <Placeholder title="Order" />;
}
