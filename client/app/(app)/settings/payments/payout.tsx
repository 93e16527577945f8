import { Placeholder } from '../../../lib/Placeholder';

export default function PayoutMethodScreen() {
  return <Placeholder title="Payout method" />;
}
