// The order form's stylesheet, from the design tokens.
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { ensureStyleSheet } from '../theme/styles';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

export function ensureOrderFormStyles(): void {
  ensureStyleSheet(
    'td-order-form',
    () => `
.of-page{max-width:1120px;margin:0 auto;padding:${s(5)} ${s(4)} ${s(9)};display:flex;flex-direction:column;gap:${s(4)};}
.of-head{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};flex-wrap:wrap;}
.of-head h1{margin:0;font-size:${fs(6)};font-weight:${fontWeights.bold};}
.of-cols{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:${s(4)};align-items:start;}
.of-col{display:flex;flex-direction:column;gap:${s(4)};min-width:0;}
@media (max-width:900px){.of-cols{grid-template-columns:minmax(0,1fr);}}
@media (max-width:600px){.of-line-controls{grid-column:1 / 4;}.of-pair{grid-template-columns:minmax(0,1fr);}}
.of-tools{display:flex;gap:${s(2)};flex-wrap:wrap;align-items:center;}
.of-scan{display:flex;gap:${s(2)};margin-top:${s(3)};}
.of-scan .td-field{flex:1;}
.of-lines{list-style:none;margin:${s(3)} 0 0;padding:0;display:flex;flex-direction:column;}
.of-line{display:grid;grid-template-columns:48px minmax(0,1fr) auto;gap:${s(2)} ${s(3)};padding:${s(3)} 0;border-top:1px solid ${colors.border};align-items:center;}
.of-line:first-child{border-top:0;}
.of-thumb{width:48px;height:48px;border-radius:${px(radii.sm)};object-fit:cover;background:${colors.background};display:flex;align-items:center;justify-content:center;color:${colors.textSubdued};}
.of-line-title{font-weight:${fontWeights.semibold};overflow-wrap:anywhere;}
.of-muted{color:${colors.textSubdued};font-size:${fs(1)};}
.of-line-total{text-align:right;font-weight:${fontWeights.bold};white-space:nowrap;}
.of-line-total s{display:block;color:${colors.textSubdued};font-weight:${fontWeights.regular};font-size:${fs(1)};}
.of-line-controls{grid-column:2 / 4;display:flex;gap:${s(3)};align-items:center;flex-wrap:wrap;}
.of-empty{margin:${s(4)} 0 0;color:${colors.textSubdued};text-align:center;padding:${s(5)} 0;border:1px dashed ${colors.border};border-radius:${px(radii.md)};}
.of-disc{display:flex;gap:${s(2)};align-items:center;flex-wrap:wrap;}
.of-disc input{width:110px;height:40px;box-sizing:border-box;border:1px solid ${colors.border};border-radius:${px(radii.sm)};padding:0 ${s(2)};font:inherit;background:${colors.surface};color:${colors.text};}
.of-toggle{display:inline-flex;border:1px solid ${colors.border};border-radius:${px(radii.sm)};overflow:hidden;}
.of-toggle button{border:0;background:${colors.surface};color:${colors.text};padding:0 ${s(3)};min-height:40px;min-width:44px;cursor:pointer;font:inherit;font-weight:${fontWeights.semibold};}
.of-toggle button[aria-pressed='true']{background:${colors.text};color:${colors.white};}
.of-rows{display:flex;flex-direction:column;gap:${s(3)};}
.of-row{display:flex;justify-content:space-between;align-items:center;gap:${s(3)};flex-wrap:wrap;}
.of-row[data-strong='true']{font-size:${fs(4)};font-weight:${fontWeights.extrabold};border-top:1px solid ${colors.border};padding-top:${s(3)};}
.of-link{border:0;background:none;color:${colors.infoText};font:inherit;font-weight:${fontWeights.semibold};cursor:pointer;padding:${s(1)} 0;min-height:32px;text-decoration:underline;text-underline-offset:2px;}
.of-actions{display:flex;gap:${s(2)};justify-content:flex-end;flex-wrap:wrap;margin-top:${s(4)};}
.of-fields{display:flex;flex-direction:column;gap:${s(3)};}
.of-pair{display:grid;grid-template-columns:minmax(0,1fr) minmax(0,1fr);gap:${s(3)};}
.of-section-label{margin:${s(2)} 0 0;font-size:${fs(1)};font-weight:${fontWeights.bold};letter-spacing:.06em;color:${colors.textSubdued};}
.of-phone{display:grid;grid-template-columns:minmax(0,1fr) minmax(0,1.4fr);gap:${s(2)};align-items:end;}
.of-native-select{height:40px;border:1px solid ${colors.border};border-radius:${px(radii.sm)};padding:0 ${s(2)};font:inherit;background:${colors.surface};color:${colors.text};width:100%;}
.of-chips{display:flex;gap:${s(2)};flex-wrap:wrap;}
.of-chip{display:inline-flex;align-items:center;gap:${s(1)};border-radius:${px(radii.full)};background:${colors.background};border:1px solid ${colors.border};padding:0 0 0 ${s(3)};font-size:${fs(2)};}
.of-chip button{border:0;background:none;cursor:pointer;min-width:32px;min-height:32px;font:inherit;color:${colors.text};}
.of-pick{list-style:none;margin:0;padding:0;max-height:50vh;overflow-y:auto;border:1px solid ${colors.border};border-radius:${px(radii.md)};}
.of-pick li+li{border-top:1px solid ${colors.border};}
.of-pick button{display:grid;grid-template-columns:40px minmax(0,1fr) auto;gap:${s(3)};align-items:center;width:100%;border:0;background:${colors.surface};color:${colors.text};text-align:left;padding:${s(2)} ${s(3)};cursor:pointer;font:inherit;min-height:56px;}
.of-pick button[aria-pressed='true']{background:color-mix(in srgb, ${colors.primary} 16%, ${colors.surface});}
.of-pick button:hover{background:${colors.background};}
.of-pick .of-thumb{width:40px;height:40px;}
.of-pick-note{margin:0;color:${colors.textSubdued};font-size:${fs(1)};}
.of-branches{display:flex;gap:${s(2)};flex-wrap:wrap;}
.of-branch{border:1px solid ${colors.border};border-radius:${px(radii.full)};background:${colors.surface};color:${colors.text};padding:0 ${s(4)};min-height:40px;font:inherit;cursor:pointer;}
.of-branch[aria-pressed='true']{background:${colors.text};border-color:${colors.text};color:${colors.white};}
.of-textarea{width:100%;box-sizing:border-box;min-height:88px;border:1px solid ${colors.border};border-radius:${px(radii.sm)};padding:${s(2)};font:inherit;resize:vertical;}
`,
  );
}
