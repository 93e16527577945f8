// Stands in for a screen that a later piece of work builds, so every path of the catalogue resolves.
import { colors, fontFamily, fontSizes, space } from '../../components/theme/tokens';

export function Placeholder({ title }: { title: string }) {
  return (
    <div style={{ padding: space[8], fontFamily, color: colors.text }}>
      <h1 style={{ fontSize: fontSizes[6], margin: 0 }}>{title}</h1>
      <p style={{ color: colors.textSubdued, fontSize: fontSizes[2], marginTop: space[3] }}>
        This screen is coming soon.
      </p>
    </div>
  );
}
