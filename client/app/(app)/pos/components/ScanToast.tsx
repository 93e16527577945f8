// The short notice after a scan, with its sound and a generated tone.
import { useEffect } from 'react';
import { playScanFeedback } from '../../../../services/scanner/sounds';

export const SCAN_TOAST_MS = 1800;

export interface ScanToastData {
  id: number;
  kind: 'ok' | 'miss';
  title: string;
  subtitle?: string;
}

let audio: AudioContext | null = null;

function tone(kind: 'ok' | 'miss'): void {
  try {
    const Ctx = (globalThis as { AudioContext?: typeof AudioContext }).AudioContext;
    if (!Ctx) return;
    audio ??= new Ctx();
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.frequency.value = kind === 'ok' ? 880 : 220;
    gain.gain.value = 0.05;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    osc.stop(audio.currentTime + 0.09);
  } catch {
    // Sound is a courtesy; a page without audio still scans.
  }
}

export function ScanToast({ toast, onDone }: { toast: ScanToastData | null; onDone: () => void }) {
  useEffect(() => {
    if (!toast) return;
    playScanFeedback(toast.kind === 'ok' ? 'success' : 'error');
    tone(toast.kind);
    const t = setTimeout(onDone, SCAN_TOAST_MS);
    return () => clearTimeout(t);
  }, [toast, onDone]);
  // The live region is there from the start: a screen reader only announces changes to a region it
  // already knows, so one created with the first toast would stay silent.
  return (
    <div role="status" aria-live="polite" aria-label="Scan result">
      {toast ? (
        <div className="pos-toast" data-kind={toast.kind}>
          <span className="pos-toast-title">{toast.title}</span>
          {toast.subtitle ? <span className="pos-toast-sub">{toast.subtitle}</span> : null}
        </div>
      ) : null}
    </div>
  );
}
