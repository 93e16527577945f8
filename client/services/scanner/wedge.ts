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
}

export const EMPTY_WEDGE: WedgeState = Object.freeze({ buffer: '', first: 0, last: 0 });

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
}

export function wedgeStep(state: WedgeState, key: TimedKey): WedgeStep {
  if (key.ctrlKey || key.metaKey || key.altKey) return { state: EMPTY_WEDGE, scan: null };

  if (key.key === 'Enter' || key.key === 'Tab') {
    const { buffer, first, last } = state;
    if (buffer.length < WEDGE_MIN_LENGTH) return { state: EMPTY_WEDGE, scan: null };
    const avgGap = (last - first) / (buffer.length - 1);
    if (avgGap > WEDGE_MAX_AVG_GAP_MS) return { state: EMPTY_WEDGE, scan: null };
    return { state: EMPTY_WEDGE, scan: buffer };
  }

  // Shift, arrows, function keys and the like carry no character.
  if (key.key.length !== 1) return { state, scan: null };

  if (state.buffer === '' || key.time - state.last > WEDGE_RESET_GAP_MS) {
    return { state: { buffer: key.key, first: key.time, last: key.time }, scan: null };
  }
  return { state: { buffer: state.buffer + key.key, first: state.first, last: key.time }, scan: null };
}
