// The kiosk idle reset: after 90 s without a touch, checked every 5 s, the till starts over.
export const KIOSK_IDLE_MS = 90_000;
export const KIOSK_IDLE_CHECK_MS = 5_000;

/** Whether the till should reset; a payment in flight counts as activity. */
export function idleExpired(lastActivity: number, now: number, paymentInFlight: boolean): boolean {
  return !paymentInFlight && now - lastActivity >= KIOSK_IDLE_MS;
}
