import { Placeholder } from '../../lib/Placeholder';

export default function VouchersScreen() {
  return <Placeholder title="Vouchers" />;
}
