// Desktop notification: through the host when present, else the browser's when permission was granted.
// Never fails; a notification that cannot be shown is simply dropped.
import { hostBridge } from './bridge';

export async function notify(title: string, body: string): Promise<void> {
  try {
    const host = hostBridge();
    if (host) {
      await host.notification.sendNotification({ title, body });
      return;
    }
    if (typeof Notification !== 'undefined' && Notification.permission === 'granted') {
      new Notification(title, { body });
    }
  } catch {
    // Swallowed on purpose: a missing notification must never break the caller.
  }
}
