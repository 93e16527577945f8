import { Placeholder } from '../lib/Placeholder';

export default function NotificationsScreen() {
  return <Placeholder title="Notifications" />;
}
