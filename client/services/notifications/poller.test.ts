import { afterEach, describe, expect, it, vi } from 'vitest';
import { POLL_INTERVAL_MS, startPolling, type PollerDeps } from './poller';

afterEach(() => vi.useRealTimers());

describe('notification poller', () => {
  it('polls at once, every 30 s in the foreground and on return, and stops cleanly', () => {
    vi.useFakeTimers();
    let foreground = true;
    let returnListener: (() => void) | null = null;
    const deps: PollerDeps = {
      refreshUnreadCount: vi.fn(),
      registerPush: vi.fn(),
      isForeground: () => foreground,
      onForeground: (l) => {
        returnListener = l;
        return () => (returnListener = null);
      },
      setInterval: (fn, ms) => setInterval(fn, ms),
      clearInterval: (h) => clearInterval(h as ReturnType<typeof setInterval>),
    };
    const stop = startPolling(deps);
    expect(deps.refreshUnreadCount).toHaveBeenCalledTimes(1);
    expect(deps.registerPush).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(POLL_INTERVAL_MS);
    expect(deps.refreshUnreadCount).toHaveBeenCalledTimes(2);
    foreground = false;
    vi.advanceTimersByTime(POLL_INTERVAL_MS);
    expect(deps.refreshUnreadCount).toHaveBeenCalledTimes(2);
    foreground = true;
    (returnListener as (() => void) | null)?.();
    expect(deps.refreshUnreadCount).toHaveBeenCalledTimes(3);
    stop();
    vi.advanceTimersByTime(3 * POLL_INTERVAL_MS);
    expect(deps.refreshUnreadCount).toHaveBeenCalledTimes(3);
    expect(returnListener).toBeNull();
  });
});
