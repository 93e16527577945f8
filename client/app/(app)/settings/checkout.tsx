import { Placeholder } from '../../lib/Placeholder';

export default function CheckoutSettingsScreen() {
  return <Placeholder title="Checkout settings" />;
}
