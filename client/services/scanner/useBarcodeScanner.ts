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

/** A text field as it was just before a key reached it. */
interface FieldSnapshot {
  field: HTMLInputElement | HTMLTextAreaElement;
  value: string;
  selectionStart: number | null;
  selectionEnd: number | null;
}

function snapshotOf(el: Element | null): FieldSnapshot | null {
  if (!(el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement)) return null;
  let selectionStart: number | null = null;
  let selectionEnd: number | null = null;
  try {
    selectionStart = el.selectionStart;
    selectionEnd = el.selectionEnd;
  } catch {
    // Some input types have no selection.
  }
  return { field: el, value: el.value, selectionStart, selectionEnd };
}

/**
 * Puts a field back as it was before the burst. The value goes through the element's own setter
 * and an input event, so a controlled field's change handler sees it like a person's edit.
 */
function restore(snap: FieldSnapshot): void {
  const { field } = snap;
  if (!field.isConnected || field.value === snap.value) return;
  const proto =
    field instanceof HTMLInputElement ? HTMLInputElement.prototype : HTMLTextAreaElement.prototype;
  const setter = Object.getOwnPropertyDescriptor(proto, 'value')?.set;
  if (setter) setter.call(field, snap.value);
  else field.value = snap.value;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  try {
    if (snap.selectionStart !== null) field.setSelectionRange(snap.selectionStart, snap.selectionEnd);
  } catch {
    // Some input types have no selection.
  }
}

/**
 * Listens to every key press of the window, ahead of the page's own handlers, and reports
 * wedge scans. Only the terminator of an accepted scan is stopped; the scan's own characters go on
 * to the page (a burst is only known as one at its end), and a text field they reached is then put
 * back as it was before the burst. Returns the function that stops listening.
 */
export function listenForWedgeScans(
  target: Window,
  onScan: (code: string, whole?: string) => void,
  clock: Clock = monotonicClock,
): () => void {
  let state: WedgeState = EMPTY_WEDGE;
  // One snapshot per buffered character: the focused field as it was before that key.
  let before: (FieldSnapshot | null)[] = [];
  const onKeyDown = (event: KeyboardEvent) => {
    const focused = target.document.activeElement;
    const step = wedgeStep(state, {
      key: event.key ?? '',
      ctrlKey: event.ctrlKey,
      metaKey: event.metaKey,
      altKey: event.altKey,
      time: clock(),
    });
    const snapshots = before;
    const grew = step.state !== state && step.state.buffer.length > 0;
    if (step.state.buffer === '') before = [];
    else if (grew && step.state.buffer.length === 1) before = [snapshotOf(focused)];
    else if (grew) before = [...before, snapshotOf(focused)];
    state = step.state;
    if (step.scan === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const snap = snapshots[step.skipped];
    if (snap) restore(snap);
    if (isEditable(focused)) focused.blur();
    if (step.whole === undefined) onScan(step.scan);
    else onScan(step.scan, step.whole);
  };
  target.addEventListener('keydown', onKeyDown, { capture: true });
  return () => target.removeEventListener('keydown', onKeyDown, { capture: true });
}

/** Calls `onScan` for each keyboard-wedge scan while `enabled`; the latest `onScan` is always used. */
export function useBarcodeScanner(enabled: boolean, onScan: (code: string, whole?: string) => void): void {
  const latest = useRef(onScan);
  useEffect(() => {
    latest.current = onScan;
  });
  useEffect(() => {
    if (!enabled || typeof window === 'undefined') return;
    return listenForWedgeScans(window, (...scan) => latest.current(...scan));
  }, [enabled]);
}
