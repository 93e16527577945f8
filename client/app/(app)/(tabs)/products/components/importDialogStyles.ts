// Layout of the import dialog, written from the design tokens.
import { colors, fontSizes, fontWeights, radii, space } from '../../../../../components/theme/tokens';
import { ensureStyleSheet } from '../../../../../components';

const px = (n: number) => `${n}px`;

export function ensureImportDialogStyles(): void {
  ensureStyleSheet(
    'td-products-import-dialog',
    () => `
.pi-sample,.pi-drop{display:flex;flex-direction:column;gap:${px(space[1])};width:100%;text-align:left;font:inherit;color:${colors.text};background:${colors.background};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[4])};cursor:pointer;}
.pi-drop{align-items:center;text-align:center;border-style:dashed;border-width:2px;padding:${px(space[7])} ${px(space[4])};background:${colors.surface};}
.pi-drop[data-dragging='true']{border-color:${colors.info};background:${colors.background};}
.pi-sample:focus-visible,.pi-drop:focus-visible{outline:2px solid ${colors.info};outline-offset:2px;}
.pi-sample-title,.pi-drop-title{font-weight:${fontWeights.semibold};}
.pi-sample-title{color:${colors.info};}
.pi-sample-note,.pi-drop-note,.pi-note,.pi-file-size{font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.pi-note{margin:0;}
.pi-file{display:flex;align-items:center;gap:${px(space[3])};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[3])} ${px(space[4])};}
.pi-file-text{flex:1;min-width:0;display:flex;flex-direction:column;gap:${px(space[1])};}
.pi-file-name{font-weight:${fontWeights.semibold};overflow-wrap:anywhere;}
`,
  );
}
