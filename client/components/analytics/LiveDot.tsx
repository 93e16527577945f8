import { fontSizes, fontWeights, radii, space } from '../theme/tokens';

const KEYFRAMES = '@keyframes td-live-pulse{0%,100%{opacity:1}50%{opacity:.35}}';

/** A pulsing green dot with its text; the pulse stops for people who ask for less motion. */
export function LiveDot({ text }: { text: string }) {
  return (
    <span
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        gap: space[1],
        fontSize: fontSizes[2],
        fontWeight: fontWeights.semibold,
        color: '#0B5C3B',
      }}
    >
      <style>{`${KEYFRAMES}@media (prefers-reduced-motion: no-preference){.td-live-dot{animation:td-live-pulse 1.6s infinite}}`}</style>
      <span
        className="td-live-dot"
        aria-hidden="true"
        style={{ width: 8, height: 8, borderRadius: radii.full, background: '#008060' }}
      />
      {text}
    </span>
  );
}
