import { Placeholder } from '../../lib/Placeholder';

export default function GeneralSettingsScreen() {
  return <Placeholder title="General settings" />;
}
