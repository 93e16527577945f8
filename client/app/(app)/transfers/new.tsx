import { Placeholder } from '../../lib/Placeholder';

export default function NewTransferScreen() {
  return <Placeholder title="New transfer" />;
}
