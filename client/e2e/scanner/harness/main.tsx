// A bare page around the scanner pieces, so the browser suite drives them without the app's screens.
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { CameraScannerModal } from '../../../components/scanner/CameraScannerModal';
import { useBarcodeScanner } from '../../../services/scanner/useBarcodeScanner';

function Harness() {
  const [open, setOpen] = useState(false);
  const [scans, setScans] = useState<string[]>([]);
  const [submits, setSubmits] = useState(0);
  const [closes, setCloses] = useState(0);
  useBarcodeScanner(!open, (code) => setScans((s) => [...s, `wedge:${code}`]));

  return (
    <main>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          setSubmits((n) => n + 1);
        }}
      >
        <label>
          Search <input name="q" />
        </label>
      </form>
      <button type="button" onClick={() => setOpen(true)}>
        Scan with camera
      </button>
      <output aria-label="Scans">{scans.join(' ')}</output>
      <output aria-label="Submits">{submits}</output>
      <output aria-label="Closes">{closes}</output>
      <CameraScannerModal
        visible={open}
        onClose={() => {
          setOpen(false);
          setCloses((n) => n + 1);
        }}
        onScan={(code) => setScans((s) => [...s, `camera:${code}`])}
      />
    </main>
  );
}

const container = document.getElementById('root');
if (!container) throw new Error('The harness page has no #root element.');
createRoot(container).render(
  <StrictMode>
    <Harness />
  </StrictMode>,
);
