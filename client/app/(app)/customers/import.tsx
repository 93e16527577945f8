import { Placeholder } from '../../lib/Placeholder';

export default function ImportCustomersScreen() {
  return <Placeholder title="Import customers" />;
}
