// Keyboard-wedge detection: a scanner types its code far faster than a person, then Enter or Tab.
// A pure reducer over timed key presses; the hook applies its verdicts to real key events.

/** Longest average gap between the keys of one scan. */
export const WEDGE_MAX_AVG_GAP_MS = 55;
/** A longer pause starts a new buffer. */
export const WEDGE_RESET_GAP_MS = 200;
export const WEDGE_MIN_LENGTH = 3;
/** Shortest burst told apart from keys typed just before it; shorter ones count as a whole. */
export const WEDGE_TRIMMED_MIN_LENGTH = 6;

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
    const wholeGap = buffer.length > 1 ? (last - first) / (buffer.length - 1) : 0;
    // A key a person pressed shortly before the burst is followed by a gap no scanner leaves
    // between its own keys: it is dropped rather than merged into the code. Only a long burst with
    // every key fast counts as one, so the quick last letters of a typed word never do.
    let skipped = 0;
    if (times.length === buffer.length) {
      const gap = (i: number) => (times[i + 1] ?? 0) - (times[i] ?? 0);
      while (skipped < buffer.length - 1 && gap(skipped) > WEDGE_MAX_AVG_GAP_MS) skipped++;
      const rest = buffer.length - skipped;
      let steady = rest >= WEDGE_TRIMMED_MIN_LENGTH;
      for (let i = skipped; steady && i < buffer.length - 1; i++) steady = gap(i) <= WEDGE_MAX_AVG_GAP_MS;
      if (skipped > 0 && steady) {
        const code = buffer.slice(skipped);
        return wholeGap <= WEDGE_MAX_AVG_GAP_MS
          ? { state: EMPTY_WEDGE, scan: code, skipped, whole: buffer }
          : { state: EMPTY_WEDGE, scan: code, skipped };
      }
    }
    if (buffer.length < WEDGE_MIN_LENGTH) return NO_SCAN(EMPTY_WEDGE);
    if (wholeGap > WEDGE_MAX_AVG_GAP_MS) return NO_SCAN(EMPTY_WEDGE);
    return { state: EMPTY_WEDGE, scan: buffer, skipped: 0 };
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
