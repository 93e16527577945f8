// Push delivery. This build carries no web-push configuration, so no device token is ever obtained
// (in the desktop host or a browser) and polling alone keeps the bell fresh; the registration steps
// stay so that a build with a push service only has to supply `obtainPushToken`.
import { sellerAPI } from '../api/seller';

export const PUSH_PROVIDER: string | null = null;

async function permissionGranted(): Promise<boolean> {
  if (typeof Notification === 'undefined') return false;
  if (Notification.permission === 'granted') return true;
  if (Notification.permission === 'denied') return false;
  return (await Notification.requestPermission()) === 'granted';
}

/** The platform's push token: none, as no push service is configured. */
async function obtainPushToken(): Promise<string | null> {
  return null;
}

function deviceModel(): string {
  return typeof navigator !== 'undefined' && navigator.platform ? navigator.platform : 'unknown';
}

export async function registerForPushNotifications(): Promise<string | null> {
  try {
    if (PUSH_PROVIDER === null) return null;
    if (!(await permissionGranted())) return null;
    const token = await obtainPushToken();
    if (!token) return null;
    await sellerAPI
      .registerPushToken({ token, platform: 'web', device_model: deviceModel(), provider: PUSH_PROVIDER })
      .catch(() => undefined);
    return token;
  } catch {
    return null;
  }
}

export async function unregisterPushNotifications(): Promise<void> {
  try {
    const token = await obtainPushToken();
    if (token) await sellerAPI.deletePushToken(token).catch(() => undefined);
  } catch {
    // Nothing registered, or the service is out of reach: logout goes on.
  }
}
