import { Placeholder } from '../../lib/Placeholder';

export default function NotificationSettingsScreen() {
  return <Placeholder title="Notification settings" />;
}
