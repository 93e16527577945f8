// Keyboard-wedge detection: a scanner types its code far faster than a person, then Enter or Tab.
// A pure reducer over timed key presses; the hook applies its verdicts to real key events.

/** Longest average gap between the keys of one scan. */
export const WEDGE_MAX_AVG_GAP_MS = 55;
/** A longer pause starts a new buffer. */
export const WEDGE_RESET_GAP_MS = 200;
export const WEDGE_MIN_LENGTH = 3;

export interface WedgeState {
  buffer: string;
  first: number;
  last: number;
  /** When each buffered character came, so keys a person typed just before a burst can be told apart. */
  times: readonly number[];
}

export const EMPTY_WEDGE: WedgeState = Object.freeze({ buffer: '', first: 0, last: 0, times: [] });

export interface TimedKey {
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
  /** Milliseconds on a monotonic clock. */
  time: number;
}

export interface WedgeStep {
  state: WedgeState;
  /** The recognised code; its terminating key must then be stopped. */
  scan: string | null;
  /** How many leading buffered characters were typed by a person and are not part of the code. */
  skipped: number;
  /**
   * The whole buffer when leading characters were skipped and it passes as a scan too: a scanner
   * that stalled after its first key looks the same, so a caller can fall back to it.
   */
  whole?: string;
}

const NO_SCAN = (state: WedgeState): WedgeStep => ({ state, scan: null, skipped: 0 });

export function wedgeStep(state: WedgeState, key: TimedKey): WedgeStep {
  if (key.ctrlKey || key.metaKey || key.altKey) return NO_SCAN(EMPTY_WEDGE);

  if (key.key === 'Enter' || key.key === 'Tab') {
    const { buffer, first, last, times } = state;
    // A key a person pressed shortly before the burst is followed by a gap no scanner leaves
    // between its own keys: it is dropped rather than merged into the code.
    let skipped = 0;
    if (times.length === buffer.length) {
      while (
        skipped < buffer.length - 1 &&
        (times[skipped + 1] ?? 0) - (times[skipped] ?? 0) > WEDGE_MAX_AVG_GAP_MS
      ) {
        skipped++;
      }
    }
    const code = buffer.slice(skipped);
    if (code.length < WEDGE_MIN_LENGTH) return NO_SCAN(EMPTY_WEDGE);
    const start = skipped > 0 ? (times[skipped] ?? first) : first;
    const avgGap = (last - start) / (code.length - 1);
    if (avgGap > WEDGE_MAX_AVG_GAP_MS) return NO_SCAN(EMPTY_WEDGE);
    const wholeGap = (last - first) / (buffer.length - 1);
    return skipped > 0 && wholeGap <= WEDGE_MAX_AVG_GAP_MS
      ? { state: EMPTY_WEDGE, scan: code, skipped, whole: buffer }
      : { state: EMPTY_WEDGE, scan: code, skipped };
  }

  // Shift, arrows, function keys and the like carry no character.
  if (key.key.length !== 1) return NO_SCAN(state);

  if (state.buffer === '' || key.time - state.last > WEDGE_RESET_GAP_MS) {
    return NO_SCAN({ buffer: key.key, first: key.time, last: key.time, times: [key.time] });
  }
  return NO_SCAN({
    buffer: state.buffer + key.key,
    first: state.first,
    last: key.time,
    times: [...state.times, key.time],
  });
}
