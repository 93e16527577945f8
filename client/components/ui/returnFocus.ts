// Dialogs give the focus back to what opened them, so a keyboard user carries on where they were.
import { useEffect, useRef } from 'react';

export interface ReturnFocus {
  onOpenAutoFocus: () => void;
  onCloseAutoFocus: (event: Event) => void;
}

/**
 * The opener is whatever had the focus when the dialog took it. When it is gone by the time the
 * dialog closes (a removed cart line, say), `fallback` names where the focus goes instead.
 */
export function useReturnFocus(fallback?: () => HTMLElement | null): ReturnFocus {
  const opener = useRef<HTMLElement | null>(null);
  const latestFallback = useRef(fallback);
  useEffect(() => {
    latestFallback.current = fallback;
  });
  return {
    onOpenAutoFocus: () => {
      const el = document.activeElement;
      opener.current = el instanceof HTMLElement && el !== document.body ? el : null;
    },
    onCloseAutoFocus: (event: Event) => {
      const el = opener.current;
      opener.current = null;
      const target = el?.isConnected ? el : (latestFallback.current?.() ?? null);
      if (!target) return;
      event.preventDefault();
      target.focus();
    },
  };
}

/**
 * For screens that mount a dialog only while it is open (so it never runs its own close step): keeps
 * the last focused element outside dialogs and menus, and the returned function focuses it again.
 */
export function useRestoreFocus(): () => void {
  const last = useRef<HTMLElement | null>(null);
  useEffect(() => {
    const onFocus = (event: FocusEvent) => {
      const el = event.target;
      if (el instanceof HTMLElement && !el.closest('[role="dialog"],[role="alertdialog"],[role="menu"]'))
        last.current = el;
    };
    document.addEventListener('focusin', onFocus);
    return () => document.removeEventListener('focusin', onFocus);
  }, []);
  return () =>
    requestAnimationFrame(() => {
      if (last.current?.isConnected) last.current.focus();
    });
}
