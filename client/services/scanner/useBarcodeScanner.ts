import { useEffect, useRef } from 'react';
import { EMPTY_WEDGE, wedgeStep, type WedgeState } from './wedge';

export type Clock = () => number;

const monotonicClock: Clock =
  typeof performance !== 'undefined' && typeof performance.now === 'function'
    ? () => performance.now()
    : () => Date.now();

function isEditable(el: Element | null): el is HTMLElement {
  if (!(el instanceof HTMLElement)) return false;
  return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el.isContentEditable;
}

/**
 * Listens to every key press of the window, ahead of the page's own handlers, and reports
 * wedge scans. Only the terminator of an accepted scan is stopped; every other key, including the
 * scan's own characters, goes on to the page as usual. Returns the function that stops listening.
 */
export function listenForWedgeScans(
  target: Window,
  onScan: (code: string) => void,
  clock: Clock = monotonicClock,
): () => void {
  let state: WedgeState = EMPTY_WEDGE;
  const onKeyDown = (event: KeyboardEvent) => {
    const step = wedgeStep(state, {
      key: event.key ?? '',
      ctrlKey: event.ctrlKey,
      metaKey: event.metaKey,
      altKey: event.altKey,
      time: clock(),
    });
    state = step.state;
    if (step.scan === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const focused = target.document.activeElement;
    if (isEditable(focused)) focused.blur();
    onScan(step.scan);
  };
  target.addEventListener('keydown', onKeyDown, { capture: true });
  return () => target.removeEventListener('keydown', onKeyDown, { capture: true });
}

/** Calls `onScan` for each keyboard-wedge scan while `enabled`; the latest `onScan` is always used. */
export function useBarcodeScanner(enabled: boolean, onScan: (code: string) => void): void {
  const latest = useRef(onScan);
  useEffect(() => {
    latest.current = onScan;
  });
  useEffect(() => {
    if (!enabled || typeof window === 'undefined') return;
    return listenForWedgeScans(window, (code) => latest.current(code));
  }, [enabled]);
}
