import { Placeholder } from '../../lib/Placeholder';

export default function VoucherScreen() {
  return <Placeholder title="Voucher" />;
}
