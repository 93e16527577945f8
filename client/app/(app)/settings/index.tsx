// The settings index: every settings screen the signed-in user may open.
import { Link } from 'react-router-dom';
import { colors, fontSizes, fontWeights, radii, space } from '../../../components/theme/tokens';
import { visibleSettings } from '../../../components/settings/menu';
import { useAuthStore } from '../../../stores/auth';

export default function SettingsScreen() {
  const may = useAuthStore((s) => s.hasPermission);
  const entries = visibleSettings(may);
  return (
    <div style={{ padding: space[5], maxWidth: 640 }}>
      <h1 style={{ fontSize: fontSizes[6], fontWeight: fontWeights.bold, margin: `0 0 ${space[4]}px` }}>
        Settings
      </h1>
      <nav aria-label="Settings">
        <ul
          style={{
            listStyle: 'none',
            margin: 0,
            padding: 0,
            background: colors.surface,
            border: `1px solid ${colors.border}`,
            borderRadius: radii.lg,
          }}
        >
          {entries.map((e, i) => (
            <li key={e.key} style={{ borderTop: i === 0 ? 'none' : `1px solid ${colors.border}` }}>
              <Link
                to={`/settings/${e.key}`}
                style={{
                  display: 'block',
                  padding: `${space[3]}px ${space[4]}px`,
                  color: colors.text,
                  textDecoration: 'none',
                  fontWeight: fontWeights.semibold,
                }}
              >
                {e.label}
              </Link>
            </li>
          ))}
        </ul>
      </nav>
    </div>
  );
}
