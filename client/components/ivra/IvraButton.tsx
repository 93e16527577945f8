import { useIvraStore } from '../../stores/ivra';
import { useKioskStore } from '../../stores/kiosk';
import { IconButton } from '../ui/Button';

/** The shell's way to the assistant; hidden in kiosk mode and when nobody is signed in. */
export function IvraButton({ scope }: { scope: string | null }) {
  const open = useIvraStore((s) => s.open && s.scope === scope);
  const toggle = useIvraStore((s) => s.togglePanel);
  const kiosk = useKioskStore((s) => s.active);
  if (kiosk || !scope) return null;
  return (
    <IconButton label={open ? 'Close Ivra' : 'Open Ivra'} aria-pressed={open} onClick={toggle}>
      ✦
    </IconButton>
  );
}
