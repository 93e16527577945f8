import { Placeholder } from '../../lib/Placeholder';

export default function TransfersScreen() {
  return <Placeholder title="Transfers" />;
}
