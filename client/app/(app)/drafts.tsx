import { Placeholder } from '../lib/Placeholder';

export default function DraftOrdersScreen() {
  return <Placeholder title="Draft orders" />;
}
