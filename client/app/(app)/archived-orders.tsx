import { Placeholder } from '../lib/Placeholder';

export default function ArchivedOrdersScreen() {
  return <Placeholder title="Archived orders" />;
}
