import type { NavigateFunction } from 'react-router-dom';

// The router numbers its own history entries; index 0 is the page the app was opened on, so
// stepping back from there would leave the app (or land on a redirect that sends us here again).
export function hasInAppHistory(state: unknown = window.history.state): boolean {
  const idx = (state as { idx?: unknown } | null)?.idx;
  return typeof idx === 'number' && idx > 0;
}

/** Goes back one screen when the app has one to go back to, else to `fallback`. */
export function backInApp(navigate: NavigateFunction, fallback: string): void {
  if (hasInAppHistory()) void navigate(-1);
  else void navigate(fallback, { replace: true });
}
