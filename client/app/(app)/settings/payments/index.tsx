import { Placeholder } from '../../../lib/Placeholder';

export default function PaymentsScreen() {
  return <Placeholder title="Payments" />;
}
