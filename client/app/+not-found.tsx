import { useNavigate } from 'react-router-dom';
import { colors, fontFamily, fontSizes, radii, space } from '../components/theme/tokens';
import { useAuthStore } from '../stores/auth';

export default function NotFoundScreen() {
  const navigate = useNavigate();
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  return (
    <main
      style={{
        minHeight: '100vh',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: space[3],
        padding: space[7],
        textAlign: 'center',
        fontFamily,
        color: colors.text,
        background: colors.background,
      }}
    >
      <p style={{ fontSize: fontSizes[9], fontWeight: 800, margin: 0, color: colors.primary }}>404</p>
      <h1 style={{ fontSize: fontSizes[6], margin: 0 }}>Page not found</h1>
      <p style={{ fontSize: fontSizes[3], margin: 0, color: colors.textSubdued }}>
        The page you&apos;re looking for doesn&apos;t exist or has been moved.
      </p>
      <button
        type="button"
        onClick={() => void navigate(isAuthenticated ? '/' : '/login', { replace: true })}
        style={{
          marginTop: space[4],
          padding: `${space[3]}px ${space[6]}px`,
          borderRadius: radii.md,
          border: 'none',
          background: colors.primary,
          color: colors.black,
          fontSize: fontSizes[3],
          fontWeight: 700,
          fontFamily,
          cursor: 'pointer',
        }}
      >
        Go to home
      </button>
    </main>
  );
}
