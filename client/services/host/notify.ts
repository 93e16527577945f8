// Desktop notification: through the host when present, else the browser's when permission was granted.
// Never fails; a notification that cannot be shown is simply dropped.
import { hostBridge } from './bridge';

export async function notify(title: string, body: string): Promise<void> {
  try {
    const host = hostBridge();
    if (host) {
      const facility = host.notification;
      if (!facility) return;
      const granted =
        (await facility.isPermissionGranted()) || (await facility.requestPermission()) === 'granted';
      if (granted) await facility.sendNotification({ title, body });
      return;
    }
    // A plain browser is never asked here; only an earlier grant counts.
    if (typeof Notification !== 'undefined' && Notification.permission === 'granted') {
      new Notification(title, { body });
    }
  } catch {
    // Swallowed on purpose: a missing notification must never break the caller.
  }
}
