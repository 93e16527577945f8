import { CheckoutSettingsScreen } from './components/CheckoutScreens';

export default function CheckoutSettings() {
  return <CheckoutSettingsScreen />;
}
