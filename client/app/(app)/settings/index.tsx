import { Placeholder } from '../../lib/Placeholder';

export default function SettingsScreen() {
  return <Placeholder title="Settings" />;
}
