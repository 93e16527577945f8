// The stylesheet of the catalogue pieces the till and the order form share: the add dialog with its
// option tiles, quantity stepper and chosen-variant bank.
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { ensureStyleSheet } from '../theme/styles';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

export function ensureCatalogStyles(): void {
  ensureStyleSheet(
    'td-catalog',
    () => `
.cat-stack{display:flex;flex-direction:column;gap:${s(3)};}
.cat-label{font-size:${fs(0)};font-weight:${fontWeights.bold};letter-spacing:.06em;color:${colors.textSubdued};}
.cat-filters{display:flex;gap:${s(2)};flex-wrap:wrap;align-items:center;}
.cat-chip{flex:none;border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${s(1)} ${s(3)};font:inherit;font-size:${fs(2)};font-weight:${fontWeights.semibold};cursor:pointer;color:${colors.text};min-height:44px;min-width:44px;}
.cat-chip[aria-pressed='true']{background:var(--pos-frame, ${colors.text});border-color:var(--pos-frame, ${colors.text});color:var(--pos-on-frame, ${colors.white});}
.cat-chip[data-out='true']{color:${colors.textSubdued};text-decoration:line-through;}
.cat-input{height:44px;border:1px solid ${colors.border};border-radius:${px(radii.sm)};padding:0 ${s(2)};font:inherit;width:100%;box-sizing:border-box;}
.cat-match{border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${s(2)} ${s(3)};display:flex;align-items:center;gap:${s(3)};justify-content:space-between;}
.cat-stepper{display:inline-flex;align-items:center;gap:${s(2)};}
.cat-stepper button{width:44px;height:44px;border-radius:${px(radii.full)};border:1px solid ${colors.border};background:${colors.surface};color:${colors.text};cursor:pointer;font:inherit;font-size:${fs(4)};display:inline-flex;align-items:center;justify-content:center;}
.cat-stepper button:disabled{opacity:.4;cursor:not-allowed;}
.cat-stepper input{width:64px;text-align:center;}
.cat-bank{display:flex;flex-wrap:wrap;gap:${s(2)};}
.cat-bank-chip{display:inline-flex;align-items:center;gap:${s(1)};border-radius:${px(radii.full)};background:${colors.background};border:1px solid ${colors.border};padding:${s(0)} ${s(2)};font-size:${fs(1)};}
.cat-bank-chip button{border:0;background:none;cursor:pointer;padding:0 ${s(0)};font:inherit;color:${colors.text};min-height:44px;min-width:44px;}
.cat-variant-tiles{display:grid;grid-template-columns:repeat(auto-fill,minmax(120px,1fr));gap:${s(2)};}
.cat-variant-tile{border:1px solid ${colors.border};border-radius:${px(radii.md)};background:${colors.surface};color:${colors.text};padding:${s(2)};text-align:left;cursor:pointer;display:flex;flex-direction:column;gap:${s(0)};font:inherit;font-size:${fs(2)};}
.cat-variant-tile[aria-pressed='true']{border-color:${colors.text};box-shadow:inset 0 0 0 1px ${colors.text};}
.cat-variant-tile:disabled{opacity:.45;cursor:not-allowed;}
.cat-amber{color:${colors.warningText};}
.cat-red{color:${colors.errorText};}
.cat-green{color:${colors.successText};}
.cat-ask{flex-basis:100%;margin:0;color:${colors.warningText};font-weight:${fontWeights.semibold};}
`,
  );
}
