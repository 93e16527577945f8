// The boot loader: a black window with the wordmark and a small white activity indicator.
import { useLayoutEffect, useState } from 'react';
import { colors, fontFamily, fontSizes, space } from '../../components/theme/tokens';

export const WORDMARK_SRC = '/wordmark.png';
const LOGO_FAILED = 'Could not load the Tendora logo.';

const SPIN_CSS = '@keyframes td-loader-spin { to { transform: rotate(360deg); } }';

export interface LoaderProps {
  /** Called once the view is laid out and the wordmark has loaded or failed. */
  onReady?: () => void;
}

export function Loader({ onReady }: LoaderProps) {
  const [logo, setLogo] = useState<'loading' | 'loaded' | 'failed'>('loading');

  // A layout effect runs once the view is in the document and laid out.
  useLayoutEffect(() => {
    if (logo !== 'loading') onReady?.();
  }, [logo, onReady]);

  return (
    <div
      role="progressbar"
      aria-label="Loading Tendora"
      aria-busy="true"
      style={{
        position: 'fixed',
        inset: 0,
        background: colors.black,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        fontFamily,
      }}
    >
      <style>{SPIN_CSS}</style>
      <img
        src={WORDMARK_SRC}
        alt="Tendora"
        onLoad={() => setLogo('loaded')}
        onError={() => setLogo('failed')}
        style={{ width: 'min(320px, 80vw)', aspectRatio: '240 / 49', objectFit: 'contain' }}
      />
      {logo === 'failed' ? (
        <p style={{ color: colors.white, fontSize: fontSizes[2], margin: `${space[3]}px 0 0` }}>
          {LOGO_FAILED}
        </p>
      ) : null}
      <span
        aria-hidden="true"
        style={{
          marginTop: space[7],
          width: space[5],
          height: space[5],
          borderRadius: '50%',
          border: `${space[0]}px solid rgba(255, 255, 255, 0.25)`,
          borderTopColor: colors.white,
          animation: 'td-loader-spin 0.8s linear infinite',
        }}
      />
    </div>
  );
}
