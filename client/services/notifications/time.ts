// Relative times of the notification list, and the day groups and figures above it.

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
export const WEEK_MS = 7 * DAY;

/** "just now", "5m ago", "3h ago", "2d ago", else the local date with short month and day. */
export function relativeTime(iso: string | null | undefined, now: number = Date.now()): string {
  if (!iso) return '';
  const at = Date.parse(iso);
  if (Number.isNaN(at)) return '';
  const ago = now - at;
  if (ago < 45_000) return 'just now';
  if (ago < HOUR) return `${Math.max(1, Math.floor(ago / MINUTE))}m ago`;
  if (ago < DAY) return `${Math.floor(ago / HOUR)}h ago`;
  if (ago < WEEK_MS) return `${Math.floor(ago / DAY)}d ago`;
  return new Date(at).toLocaleDateString('en-KE', { month: 'short', day: 'numeric' });
}

/** Local midnight of the day `now` falls in. */
export function localMidnight(now: number): number {
  const d = new Date(now);
  d.setHours(0, 0, 0, 0);
  return d.getTime();
}

export function yesterdayMidnight(now: number): number {
  const d = new Date(localMidnight(now));
  d.setDate(d.getDate() - 1);
  return d.getTime();
}
