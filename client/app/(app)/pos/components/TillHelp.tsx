// The till's keyboard shortcuts and the help that lists them ("?").
import { useEffect, useRef } from 'react';
import { Dialog } from '../../../../components';

const NOT_TEXT = new Set([
  'button',
  'checkbox',
  'radio',
  'range',
  'color',
  'file',
  'submit',
  'reset',
  'image',
]);

/** True while the key goes into a text field, where a shortcut would eat what is being typed. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target instanceof HTMLInputElement) return !NOT_TEXT.has(target.type);
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  return target.isContentEditable === true;
}

/** The pay key: F2, or Ctrl+Enter (Cmd+Enter on a Mac). */
export function isPayKey(
  e: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>,
): boolean {
  if (e.key === 'F2') return !e.ctrlKey && !e.metaKey && !e.altKey;
  return e.key === 'Enter' && (e.ctrlKey || e.metaKey) && !e.altKey;
}

export function useTillShortcuts(opts: {
  canPay: boolean;
  canHelp: boolean;
  onPay: () => void;
  onHelp: () => void;
}): void {
  const latest = useRef(opts);
  useEffect(() => {
    latest.current = opts;
  });
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const o = latest.current;
      if (e.defaultPrevented) return;
      // The pay key works from a text field too: it is what a cashier presses after the last item.
      if (isPayKey(e)) {
        if (!o.canPay) return;
        e.preventDefault();
        o.onPay();
        return;
      }
      if (e.key === '?' && !e.ctrlKey && !e.metaKey && !e.altKey && !isTypingTarget(e.target) && o.canHelp) {
        e.preventDefault();
        o.onHelp();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}

const SHORTCUTS: [string, string][] = [
  ['F2 or Ctrl+Enter', 'Take payment, from anywhere on the till'],
  ['Enter in the search', 'Add the product that matches exactly'],
  ['Enter in a quantity', 'Add to the cart'],
  ['Digits, Backspace', 'Type the cash received'],
  ['Enter in the payment', 'Confirm the sale'],
  ['Enter after a sale', 'Start the next sale'],
  ['Esc', 'Close a dialog'],
  ['?', 'Show these shortcuts'],
];

export function TillHelp({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => !next && onClose()}
      title="Keyboard shortcuts"
      description="A barcode scanner works wherever the focus is. Shortcuts other than the pay key wait while you type in a field."
    >
      <dl className="pos-help">
        {SHORTCUTS.map(([keys, what]) => (
          <div key={keys}>
            <dt>
              <kbd>{keys}</kbd>
            </dt>
            <dd>{what}</dd>
          </div>
        ))}
      </dl>
    </Dialog>
  );
}
