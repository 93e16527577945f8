import { ShippingScreen } from './components/ShippingScreen';

export default function ShippingDelivery() {
  return <ShippingScreen />;
}
