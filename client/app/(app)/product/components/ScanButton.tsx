// Opens the camera scanner; the first code read per opening fills the field.
import { useRef, useState } from 'react';
import { IconButton } from '../../../../components';
import { CameraScannerModal } from '../../../../components/scanner/CameraScannerModal';
import { playScanFeedback } from '../../../../services/scanner/sounds';

export function ScanButton({ label, onCode }: { label: string; onCode: (code: string) => void }) {
  const [open, setOpen] = useState(false);
  const taken = useRef(false);
  return (
    <>
      <IconButton
        label={label}
        onClick={() => {
          taken.current = false;
          setOpen(true);
        }}
      >
        <svg width="18" height="18" viewBox="0 0 18 18" aria-hidden="true" fill="currentColor">
          <rect x="1" y="3" width="2" height="12" />
          <rect x="5" y="3" width="1" height="12" />
          <rect x="8" y="3" width="2" height="12" />
          <rect x="12" y="3" width="1" height="12" />
          <rect x="15" y="3" width="2" height="12" />
        </svg>
      </IconButton>
      {open ? (
        <CameraScannerModal
          visible={open}
          onClose={() => setOpen(false)}
          onScan={(code) => {
            if (taken.current) return;
            taken.current = true;
            playScanFeedback('success');
            if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function')
              navigator.vibrate(30);
            onCode(code);
            setOpen(false);
          }}
        />
      ) : null}
    </>
  );
}
