// Keeps the bell's unread count fresh while a session is open (the timing lives in the poller).
import { useEffect } from 'react';
import { startPolling, browserForeground } from '../services/notifications/poller';
import { registerForPushNotifications, unregisterPushNotifications } from '../services/notifications/push';
import { setPushUnregister, useAuthStore } from './auth';
import { useNotificationsStore } from './notifications';

setPushUnregister(unregisterPushNotifications);

/** Mounted once by the signed-in frame. */
export function useNotificationsPoller(): void {
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);

  useEffect(() => {
    const store = useNotificationsStore.getState;
    if (!isAuthenticated) {
      store().reset();
      return;
    }
    return startPolling({
      refreshUnreadCount: () => void store().refreshUnreadCount(),
      registerPush: () => void registerForPushNotifications(),
      isForeground: () => document.visibilityState !== 'hidden',
      onForeground: browserForeground,
      setInterval: (fn, ms) => window.setInterval(fn, ms),
      clearInterval: (handle) => window.clearInterval(handle as number),
    });
  }, [isAuthenticated]);
}
