import { PayoutScreen } from '../components/payments/PayoutScreen';

export default function PayoutMethod() {
  return <PayoutScreen />;
}
