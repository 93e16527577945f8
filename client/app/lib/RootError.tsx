import { useRouteError } from 'react-router-dom';
import { colors, fontFamily, fontSizes, space } from '../../components/theme/tokens';

/** What the root screen shows when booting itself failed (the interface font did not load, say). */
export function RootError() {
  const error = useRouteError();
  const message = error instanceof Error ? error.message : 'Something went wrong.';
  return (
    <main
      role="alert"
      style={{ padding: space[8], fontFamily, color: colors.text, background: colors.background }}
    >
      <h1 style={{ fontSize: fontSizes[6], margin: 0 }}>Tendora could not start</h1>
      <p style={{ fontSize: fontSizes[2], color: colors.error }}>{message}</p>
    </main>
  );
}
