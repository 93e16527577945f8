// Layout of the customer screens, written from the design tokens; the shared list frame comes from the
// order screens' sheet.
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { ensureStyleSheet } from '../theme/styles';
import { ensureOrderStyles } from '../orders/styles';

const px = (n: number) => `${n}px`;

export function ensureCustomerStyles(): void {
  ensureOrderStyles();
  ensureStyleSheet(
    'td-customers',
    () => `
.cu-avatar{width:36px;height:36px;border-radius:${px(radii.full)};background:${colors.background};border:1px solid ${colors.border};display:inline-flex;align-items:center;justify-content:center;font-size:${px(fontSizes[1])};font-weight:${fontWeights.bold};color:${colors.text};flex:none;}
.cu-avatar[data-size='lg']{width:56px;height:56px;font-size:${px(fontSizes[4])};}
.cu-who{display:flex;align-items:center;gap:${px(space[3])};min-width:0;}
.cu-who-text{display:flex;flex-direction:column;min-width:0;}
.cu-who-text span{overflow:hidden;text-overflow:ellipsis;}
.cu-tabs{display:flex;gap:${px(space[1])};overflow-x:auto;padding:${px(space[3])} ${px(space[4])} 0;border-bottom:1px solid ${colors.border};}
.cu-tab{border:0;background:none;font:inherit;font-size:${px(fontSizes[2])};padding:${px(space[2])} ${px(space[3])};border-bottom:2px solid transparent;cursor:pointer;color:${colors.textSubdued};white-space:nowrap;}
.cu-tab[aria-selected='true']{color:${colors.text};border-bottom-color:${colors.primary};font-weight:${fontWeights.semibold};}
.cu-tab-count{margin-left:${px(space[1])};color:${colors.textSubdued};font-size:${px(fontSizes[1])};}
.cu-bar{display:flex;gap:${px(space[3])};align-items:center;flex-wrap:wrap;padding:${px(space[2])} ${px(space[4])};background:${colors.background};border-bottom:1px solid ${colors.border};}
.cu-check{width:18px;height:18px;accent-color:${colors.primary};cursor:pointer;}
.cu-page{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:${px(space[4])};align-items:start;}
.cu-head{display:flex;gap:${px(space[4])};align-items:flex-start;flex-wrap:wrap;}
.cu-head-main{flex:1;min-width:220px;display:flex;flex-direction:column;gap:${px(space[1])};}
.cu-head-title{display:flex;gap:${px(space[2])};align-items:center;flex-wrap:wrap;}
.cu-head-title h1{margin:0;font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};overflow-wrap:anywhere;}
.cu-meta{color:${colors.textSubdued};font-size:${px(fontSizes[1])};overflow-wrap:anywhere;}
.cu-stats{display:grid;grid-template-columns:repeat(auto-fit,minmax(160px,1fr));gap:${px(space[3])};}
.cu-stat-note{font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.cu-tags{display:flex;gap:${px(space[1])};flex-wrap:wrap;align-items:center;}
.cu-tag{display:inline-flex;align-items:center;gap:${px(space[1])};background:${colors.background};border:1px solid ${colors.border};border-radius:${px(radii.full)};padding:0 ${px(space[2])};font-size:${px(fontSizes[1])};}
.cu-tag button{border:0;background:none;cursor:pointer;font:inherit;padding:0;color:${colors.textSubdued};}
.cu-form{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:${px(space[3])};}
.cu-form-wide{grid-column:1 / -1;}
.cu-rule{display:grid;grid-template-columns:minmax(0,1.4fr) minmax(0,1fr) minmax(0,1fr) auto;gap:${px(space[2])};align-items:end;}
.cu-join{font-size:${px(fontSizes[0])};font-weight:${fontWeights.bold};color:${colors.textSubdued};letter-spacing:.08em;}
.cu-templates{display:grid;grid-template-columns:repeat(auto-fill,minmax(180px,1fr));gap:${px(space[2])};}
.cu-template{text-align:left;border:1px solid ${colors.border};border-radius:${px(radii.md)};background:${colors.surface};padding:${px(space[3])};cursor:pointer;font:inherit;display:flex;flex-direction:column;gap:${px(space[1])};}
.cu-template:hover{border-color:${colors.primary};}
.cu-drop{border:2px dashed ${colors.border};border-radius:${px(radii.lg)};padding:${px(space[6])};display:flex;flex-direction:column;align-items:center;gap:${px(space[2])};text-align:center;}
.cu-drop[data-over='true']{border-color:${colors.primary};background:${colors.background};}
.cu-errors{margin:0;padding:0;list-style:none;font-size:${px(fontSizes[1])};color:${colors.errorText};}
@media (max-width:1023px){
  .cu-page{grid-template-columns:minmax(0,1fr);}
}
@media (max-width:767px){
  .cu-sections .td-tabs-list{display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:0;overflow-x:visible;}
  .cu-sections .td-tab{text-align:center;padding:${px(space[2])} ${px(space[1])};}
  .cu-form{grid-template-columns:minmax(0,1fr);}
  .cu-rule{grid-template-columns:minmax(0,1fr);}
  .cu-head-title h1{font-size:${px(fontSizes[5])};}
}`,
  );
}
