// The printer settings screen's own rules, written from the tokens.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

function printerCss(): string {
  return `
.td-printer{display:grid;gap:${s(5)};padding:${s(6)};max-width:760px;color:${colors.text};}
.td-printer-stack{display:grid;gap:${s(4)};}
.td-printer-row{display:flex;flex-wrap:wrap;align-items:center;gap:${s(2)};}
.td-printer-list{list-style:none;margin:0;padding:0;display:grid;gap:${s(2)};}
.td-printer-option{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};width:100%;padding:${s(3)} ${s(4)};border:1.5px solid ${colors.border};border-radius:${px(radii.md)};background:${colors.surface};color:${colors.text};font:inherit;text-align:left;cursor:pointer;}
.td-printer-option:hover{border-color:${colors.textSubdued};}
.td-printer-option[aria-pressed='true']{border-color:${colors.text};background:color-mix(in srgb, ${colors.primary} 10%, transparent);}
.td-printer-option:focus-visible{outline:none;box-shadow:0 0 0 3px color-mix(in srgb, ${colors.primary} 35%, transparent);}
.td-printer-option-text{display:grid;gap:${s(0)};min-width:0;}
.td-printer-option-title{font-size:${fs(2)};font-weight:${fontWeights.semibold};overflow-wrap:anywhere;}
.td-printer-option-sub{font-size:${fs(1)};color:${colors.textSubdued};}
.td-printer-note{display:grid;gap:${s(1)};padding:${s(3)} ${s(4)};border-radius:${px(radii.md)};background:${colors.background};}
.td-printer-note-title{font-size:${fs(2)};font-weight:${fontWeights.semibold};}
.td-printer-note-text{font-size:${fs(1)};color:${colors.textSubdued};line-height:1.5;}
.td-printer-disclosure{display:flex;align-items:center;justify-content:space-between;width:100%;padding:0;border:0;background:none;color:${colors.text};font:inherit;font-size:${fs(3)};font-weight:${fontWeights.semibold};cursor:pointer;}
.td-printer-chevron{display:inline-block;transition:transform .15s;color:${colors.textSubdued};}
.td-printer-disclosure[aria-expanded='true'] .td-printer-chevron{transform:rotate(180deg);}
@media (max-width: 600px){.td-printer{padding:${s(4)};gap:${s(4)};}}
@media (max-width: 480px){.td-printer .td-choice-group[data-columns='2']{grid-template-columns:1fr;}}
`;
}

export function ensurePrinterStyles(): void {
  ensureStyleSheet('tendora-printer', printerCss);
}
