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
