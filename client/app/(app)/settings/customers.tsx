import { CustomerSettingsScreen } from './components/CheckoutScreens';

export default function CustomerSettings() {
  return <CustomerSettingsScreen />;
}
