import { Placeholder } from '../../lib/Placeholder';

export default function NewVoucherScreen() {
  return <Placeholder title="New voucher" />;
}
