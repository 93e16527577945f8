// Keeps the bell's unread count fresh while a session is open: at once, every 30 s in the foreground,
// and when the window comes back to the foreground.

export const POLL_INTERVAL_MS = 30_000;

export interface PollerDeps {
  refreshUnreadCount(): void;
  registerPush(): void;
  isForeground(): boolean;
  /** Subscribes to the window returning to the foreground; returns the unsubscribe. */
  onForeground(listener: () => void): () => void;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

/** Starts polling for an open session; the returned function stops the timer and the listeners. */
export function startPolling(deps: PollerDeps): () => void {
  deps.refreshUnreadCount();
  deps.registerPush();
  const timer = deps.setInterval(() => {
    if (deps.isForeground()) deps.refreshUnreadCount();
  }, POLL_INTERVAL_MS);
  const unsubscribe = deps.onForeground(() => deps.refreshUnreadCount());
  return () => {
    deps.clearInterval(timer);
    unsubscribe();
  };
}

export function browserForeground(listener: () => void): () => void {
  const onVisible = () => {
    if (document.visibilityState === 'visible') listener();
  };
  document.addEventListener('visibilitychange', onVisible);
  window.addEventListener('focus', listener);
  return () => {
    document.removeEventListener('visibilitychange', onVisible);
    window.removeEventListener('focus', listener);
  };
}
