import { Placeholder } from '../lib/Placeholder';

export default function CreateOrderScreen() {
  return <Placeholder title="Create order" />;
}
