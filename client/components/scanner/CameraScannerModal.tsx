import { useEffect, useLayoutEffect, useRef, useState, type CSSProperties } from 'react';
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { loadDecoder } from '../../services/scanner/decoder';

export type CameraState = 'starting' | 'scanning' | 'denied' | 'nocamera' | 'insecure' | 'error';

/** What the overlay shows after a code in continuous mode, and for how long; `close` ends scanning. */
export interface ScanFeedback {
  text: string;
  ms: number;
  close?: boolean;
}

export interface CameraScannerModalProps {
  visible: boolean;
  onClose: () => void;
  onScan: (code: string) => void;
  /**
   * Continuous mode: each code is handed here and the camera stays open; no new code is taken until
   * its feedback has been shown.
   */
  onEachScan?: (code: string) => Promise<ScanFeedback>;
  /** A line under the preview in continuous mode, such as how many codes were added. */
  counter?: string;
}

export const CAMERA_MESSAGES = {
  starting: 'Starting camera...',
  denied: 'Camera access was blocked. Allow the camera for this site in the address bar, then try again.',
  nocamera: 'No usable camera was found, or it is in use by another app.',
  insecure: 'The browser blocks camera access on insecure pages. Open the app via https or localhost.',
  insecureHint: 'A USB or Bluetooth barcode scanner still works anywhere - just plug it in and scan.',
  error: 'Could not start the camera.',
  aim: 'Hold the barcode up to the camera',
} as const;

/** The state a failed camera start ends in, by the error's name. */
export function stateForStartError(err: unknown): CameraState {
  const name = typeof err === 'object' && err !== null && 'name' in err ? String(err.name) : '';
  if (name === 'NotAllowedError' || name === 'SecurityError') return 'denied';
  if (name === 'NotFoundError' || name === 'NotReadableError' || name === 'OverconstrainedError')
    return 'nocamera';
  return 'error';
}

const CAMERA_CONSTRAINTS: MediaStreamConstraints = {
  audio: false,
  video: { facingMode: { ideal: 'environment' }, width: { ideal: 1280 }, height: { ideal: 720 } },
};

function cameraFacility(): MediaDevices | null {
  const media = typeof navigator === 'undefined' ? undefined : navigator.mediaDevices;
  return media && typeof media.getUserMedia === 'function' ? media : null;
}

/** Full-screen camera overlay; the first valid decode is handed to `onScan`, then `onClose`. */
export function CameraScannerModal({
  visible,
  onClose,
  onScan,
  onEachScan,
  counter,
}: CameraScannerModalProps) {
  const [attempt, setAttempt] = useState(0);
  // The focus goes back to what opened the overlay once it closes. A layout effect, so the opener is
  // read before the overlay moves the focus to its close button.
  useLayoutEffect(() => {
    if (!visible) return;
    const opener = document.activeElement;
    return () => {
      if (opener instanceof HTMLElement && opener !== document.body && opener.isConnected) opener.focus();
    };
  }, [visible]);
  if (!visible) return null;
  // Each opening, and each "Try again", is a fresh overlay that starts the camera from the beginning.
  return (
    <CameraOverlay
      key={attempt}
      onClose={onClose}
      onScan={onScan}
      onEachScan={onEachScan}
      counter={counter}
      onRetry={() => setAttempt((n) => n + 1)}
    />
  );
}

interface CameraOverlayProps extends Pick<
  CameraScannerModalProps,
  'onClose' | 'onScan' | 'onEachScan' | 'counter'
> {
  onRetry: () => void;
}

function CameraOverlay({ onClose, onScan, onEachScan, counter, onRetry }: CameraOverlayProps) {
  const [state, setState] = useState<CameraState>(() => (cameraFacility() ? 'starting' : 'insecure'));
  const [feedback, setFeedback] = useState<string | null>(null);
  const videoRef = useRef<HTMLVideoElement>(null);
  const closeRef = useRef<HTMLButtonElement>(null);
  useEffect(() => closeRef.current?.focus(), []);
  const handlers = useRef({ onClose, onScan, onEachScan });
  useEffect(() => {
    handlers.current = { onClose, onScan, onEachScan };
  });

  useEffect(() => {
    const media = cameraFacility();
    if (!media) return;
    let live = true;
    let stream: MediaStream | null = null;
    let frameId = 0;
    let busy = false;
    let feedbackTimer: ReturnType<typeof setTimeout> | undefined;
    // One canvas for every frame, read often.
    const canvas = document.createElement('canvas');
    let context: CanvasRenderingContext2D | null = null;

    const stopCamera = () => {
      cancelAnimationFrame(frameId);
      stream?.getTracks().forEach((track) => track.stop());
      stream = null;
      if (videoRef.current) videoRef.current.srcObject = null;
    };

    const decoderReady = loadDecoder();
    decoderReady.catch(() => undefined);

    void (async () => {
      let opened: MediaStream;
      try {
        opened = await media.getUserMedia(CAMERA_CONSTRAINTS);
      } catch (err) {
        if (live) setState(stateForStartError(err));
        return;
      }
      if (!live) {
        opened.getTracks().forEach((track) => track.stop());
        return;
      }
      stream = opened;
      const video = videoRef.current;
      if (video) {
        video.srcObject = opened;
        video.play()?.catch(() => undefined);
      }

      let decode: Awaited<typeof decoderReady>;
      try {
        decode = await decoderReady;
      } catch {
        if (!live) return;
        live = false;
        stopCamera();
        setState('error');
        return;
      }
      if (!live) return;
      setState('scanning');

      const tick = () => {
        if (!live) return;
        frameId = requestAnimationFrame(tick);
        const v = videoRef.current;
        if (busy || !v || v.readyState < 2 || !v.videoWidth || !v.videoHeight) return;
        if (canvas.width !== v.videoWidth || canvas.height !== v.videoHeight) {
          canvas.width = v.videoWidth;
          canvas.height = v.videoHeight;
        }
        context ??= canvas.getContext('2d', { willReadFrequently: true });
        if (!context) return;
        const fail = () => {
          busy = false;
          if (!live) return;
          live = false;
          stopCamera();
          setState('error');
        };
        busy = true;
        let frame: ImageData;
        try {
          context.drawImage(v, 0, 0, canvas.width, canvas.height);
          frame = context.getImageData(0, 0, canvas.width, canvas.height);
        } catch {
          fail();
          return;
        }
        decode(frame).then((text) => {
          busy = false;
          if (!live || text === null) return;
          const each = handlers.current.onEachScan;
          if (each) {
            busy = true;
            void each(text).then((fb) => {
              if (!live) return;
              if (fb.close) {
                live = false;
                stopCamera();
                handlers.current.onClose();
                return;
              }
              setFeedback(fb.text);
              feedbackTimer = setTimeout(() => {
                setFeedback(null);
                busy = false;
              }, fb.ms);
            });
            return;
          }
          live = false;
          stopCamera();
          handlers.current.onScan(text);
          handlers.current.onClose();
        }, fail);
      };
      frameId = requestAnimationFrame(tick);
    })();

    return () => {
      live = false;
      clearTimeout(feedbackTimer);
      stopCamera();
    };
  }, []);

  const message = state === 'scanning' ? null : CAMERA_MESSAGES[state];
  const canRetry = state === 'denied' || state === 'nocamera' || state === 'error';

  return (
    <div style={styles.backdrop} onClick={() => handlers.current.onClose()}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Scan barcode"
        style={styles.card}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => {
          if (event.key === 'Escape') handlers.current.onClose();
        }}
      >
        <div style={styles.header}>
          <h2 style={styles.title}>Scan barcode</h2>
          <button
            type="button"
            ref={closeRef}
            aria-label="Close"
            style={styles.close}
            onClick={() => handlers.current.onClose()}
          >
            ×
          </button>
        </div>
        <div style={styles.videoArea}>
          <video ref={videoRef} aria-label="Camera preview" muted playsInline autoPlay style={styles.video} />
          {state === 'scanning' ? (
            <div style={styles.aimLayer}>
              <div data-testid="aiming-frame" style={styles.aim} />
              <p style={styles.hint}>{CAMERA_MESSAGES.aim}</p>
            </div>
          ) : null}
          {feedback ? (
            <div role="status" style={styles.messageLayer}>
              <p style={styles.message}>{feedback}</p>
            </div>
          ) : null}
          {message ? (
            <div role="status" style={styles.messageLayer}>
              <p style={styles.message}>{message}</p>
              {state === 'insecure' ? <p style={styles.subtle}>{CAMERA_MESSAGES.insecureHint}</p> : null}
              {canRetry ? (
                <button type="button" style={styles.retry} onClick={onRetry}>
                  Try again
                </button>
              ) : null}
            </div>
          ) : null}
        </div>
        {counter ? <p style={styles.counter}>{counter}</p> : null}
      </div>
    </div>
  );
}

const fill: CSSProperties = { position: 'absolute', inset: 0 };

const styles = {
  backdrop: {
    position: 'fixed',
    inset: 0,
    zIndex: 2147483000,
    background: `${colors.black}b3`,
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'center',
    padding: space[4],
    fontFamily,
  },
  card: {
    width: '100%',
    maxWidth: 560,
    background: colors.black,
    color: colors.white,
    borderRadius: radii.lg,
    overflow: 'hidden',
  },
  header: {
    display: 'flex',
    alignItems: 'center',
    justifyContent: 'space-between',
    padding: `${space[3]}px ${space[4]}px`,
  },
  title: { margin: 0, fontSize: fontSizes[4], fontWeight: fontWeights.bold },
  close: {
    background: 'transparent',
    border: 'none',
    color: colors.white,
    fontSize: fontSizes[6],
    lineHeight: 1,
    cursor: 'pointer',
    padding: space[1],
  },
  videoArea: { position: 'relative', width: '100%', aspectRatio: '4 / 3', background: colors.black },
  video: { ...fill, width: '100%', height: '100%', objectFit: 'cover' },
  aimLayer: {
    ...fill,
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    justifyContent: 'center',
    gap: space[3],
    pointerEvents: 'none',
  },
  aim: { width: '68%', aspectRatio: '2.1 / 1', border: `2px solid ${colors.white}`, borderRadius: radii.md },
  hint: { margin: 0, fontSize: fontSizes[2], color: colors.white },
  messageLayer: {
    ...fill,
    display: 'flex',
    flexDirection: 'column',
    alignItems: 'center',
    justifyContent: 'center',
    gap: space[3],
    padding: space[6],
    textAlign: 'center',
    background: `${colors.black}99`,
  },
  message: { margin: 0, fontSize: fontSizes[3], fontWeight: fontWeights.semibold },
  subtle: { margin: 0, fontSize: fontSizes[2], color: colors.border },
  counter: { margin: 0, padding: `${space[2]}px ${space[4]}px`, fontSize: fontSizes[2], textAlign: 'center' },
  retry: {
    background: colors.primary,
    color: colors.black,
    border: 'none',
    borderRadius: radii.full,
    padding: `${space[2]}px ${space[5]}px`,
    fontSize: fontSizes[2],
    fontWeight: fontWeights.bold,
    cursor: 'pointer',
  },
} satisfies Record<string, CSSProperties>;
