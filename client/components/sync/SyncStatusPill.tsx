import { refreshNow, useSyncStatus } from '../../services/sync';
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { pillState } from './model';

/** The home dashboard's sync indicator; pressing it syncs now. */
export function SyncStatusPill() {
  const { color, label } = pillState(useSyncStatus());
  return (
    <button
      type="button"
      onClick={() => void refreshNow()}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        gap: space[2],
        padding: `${space[1]}px ${space[3]}px`,
        borderRadius: radii.full,
        border: `1px solid ${colors.border}`,
        background: colors.surface,
        color: colors.text,
        fontFamily,
        fontSize: fontSizes[1],
        fontWeight: fontWeights.semibold,
        cursor: 'pointer',
      }}
    >
      <span
        aria-hidden="true"
        style={{ width: space[2], height: space[2], borderRadius: radii.full, background: color }}
      />
      {label}
    </button>
  );
}
