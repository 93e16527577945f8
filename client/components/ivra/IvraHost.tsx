// Where the panel lives: docked beside the screen on desktop widths, a bottom sheet on narrow ones.
// It shows only for the current sign-in and never in kiosk mode; closing returns focus to the button.
import { useEffect, useLayoutEffect, useRef } from 'react';
import { useIvraStore } from '../../stores/ivra';
import { useKioskStore } from '../../stores/kiosk';
import { useResponsive } from '../../stores/responsive';
import { IvraPanel } from './IvraPanel';
import { ensureIvraStyles } from './styles';

ensureIvraStyles();

export function useIvraVisible(scope: string | null): boolean {
  const open = useIvraStore((s) => s.open && s.scope !== null && s.scope === scope);
  const kiosk = useKioskStore((s) => s.active);
  return open && !kiosk;
}

export function IvraHost({ scope }: { scope: string | null }) {
  const visible = useIvraVisible(scope);
  const { isDesktop } = useResponsive();
  const opener = useRef<Element | null>(null);

  // Taken before the panel focuses its composer.
  useLayoutEffect(() => {
    if (visible) opener.current = document.activeElement;
  }, [visible]);
  useEffect(() => {
    if (visible) return;
    const back = opener.current;
    opener.current = null;
    if (back instanceof HTMLElement && back.isConnected) back.focus();
  }, [visible]);

  if (!visible) return null;
  return (
    <aside
      className="iv-host"
      data-side={isDesktop ? 'right' : 'bottom'}
      aria-label="Ivra"
      role={isDesktop ? 'complementary' : 'dialog'}
      aria-modal={isDesktop ? undefined : true}
    >
      <IvraPanel />
    </aside>
  );
}
