import { Placeholder } from '../../lib/Placeholder';

export default function CustomerSettingsScreen() {
  return <Placeholder title="Customer settings" />;
}
