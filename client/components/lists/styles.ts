// Layout of the shared list pieces, written from the design tokens.
import { ensureStyleSheet } from '../theme/styles';
import { colors, radii, space } from '../theme/tokens';

const px = (n: number) => `${n}px`;

export function ensureListStyles(): void {
  ensureStyleSheet(
    'td-lists',
    () => `
.ls-columns{display:flex;flex-direction:column;gap:${px(space[1])};min-width:240px;list-style:none;margin:0;padding:0;}
.ls-column{display:flex;align-items:center;gap:${px(space[2])};padding:${px(space[1])} ${px(space[2])};border-radius:${px(radii.sm)};background:${colors.background};cursor:grab;}
.ls-column[data-over='true']{outline:2px solid ${colors.primary};}
.ls-saved{margin:0;padding:${px(space[2])} ${px(space[4])};color:${colors.textSubdued};}
.ls-panel-actions{display:flex;gap:${px(space[2])};margin-top:${px(space[3])};flex-wrap:wrap;}`,
  );
}
