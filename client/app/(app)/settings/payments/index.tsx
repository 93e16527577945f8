import { PaymentsScreen } from '../components/payments/PaymentsScreen';

export default function Payments() {
  return <PaymentsScreen />;
}
