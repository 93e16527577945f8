import { Placeholder } from '../../lib/Placeholder';

export default function ShippingDeliveryScreen() {
  return <Placeholder title="Shipping & delivery" />;
}
