import { Placeholder } from '../../lib/Placeholder';

export default function TransferScreen() {
  return <Placeholder title="Transfer" />;
}
