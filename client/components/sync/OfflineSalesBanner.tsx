import { useEffect, useState } from 'react';
import { useOutbox, useSyncStatus } from '../../services/sync';
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { offlineSalesBanner } from './model';

const AGE_REFRESH_MS = 30_000;

/** Shown over the orders list while sales recorded on this device wait for the service. */
export function OfflineSalesBanner() {
  const outbox = useOutbox();
  const [now, setNow] = useState(() => Date.now());
  const { syncing } = useSyncStatus();

  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), AGE_REFRESH_MS);
    return () => clearInterval(timer);
  }, []);

  const banner = offlineSalesBanner(outbox, now);
  if (!banner) return null;
  return (
    <section
      role="status"
      aria-label={banner.title}
      style={{
        display: 'flex',
        alignItems: 'center',
        gap: space[3],
        padding: space[4],
        borderRadius: radii.md,
        border: `1px solid ${colors.warning}`,
        background: colors.surface,
        color: colors.text,
        fontFamily,
      }}
    >
      <div style={{ flex: 1 }}>
        <div style={{ fontSize: fontSizes[2], fontWeight: fontWeights.bold }}>{banner.title}</div>
        <div style={{ fontSize: fontSizes[1], color: colors.textSubdued }}>{banner.subtitle}</div>
      </div>
      {syncing && <span style={{ fontSize: fontSizes[1], color: colors.textSubdued }}>Syncing…</span>}
    </section>
  );
}
