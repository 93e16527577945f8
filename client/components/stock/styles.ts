// Layout of the stock screens (inventory, transfers, price lists), written from the design tokens.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const px = (n: number) => `${n}px`;

export function ensureStockStyles(): void {
  ensureStyleSheet(
    'td-stock',
    () => `
.st-screen{padding:${px(space[6])};display:flex;flex-direction:column;gap:${px(space[5])};max-width:1280px;margin:0 auto;box-sizing:border-box;width:100%;}
.st-header{display:flex;align-items:flex-start;justify-content:space-between;gap:${px(space[3])};flex-wrap:wrap;}
.st-header h1{margin:0;font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};display:flex;align-items:center;gap:${px(space[3])};flex-wrap:wrap;}
.st-header p{margin:${px(space[1])} 0 0;color:${colors.textSubdued};}
.st-actions{display:flex;gap:${px(space[2])};flex-wrap:wrap;align-items:center;}
.st-back{color:${colors.textSubdued};text-decoration:none;font-size:${px(fontSizes[2])};}
.st-back:hover,.st-back:focus-visible{color:${colors.text};text-decoration:underline;}
.st-metrics{display:grid;grid-template-columns:repeat(auto-fit,minmax(180px,1fr));gap:${px(space[3])};}
.st-metric{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[4])};display:flex;flex-direction:column;gap:${px(space[1])};}
.st-metric-label{font-size:${px(fontSizes[1])};color:${colors.textSubdued};font-weight:${fontWeights.semibold};}
.st-metric-value{font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};}
.st-metric-hint{font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.st-toolbar{display:flex;gap:${px(space[3])};align-items:flex-end;flex-wrap:wrap;padding:${px(space[4])};border-bottom:1px solid ${colors.border};}
.st-pills{display:flex;gap:${px(space[1])};flex-wrap:wrap;}
.st-pill{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${px(space[1])} ${px(space[3])};font:inherit;font-size:${px(fontSizes[2])};cursor:pointer;color:${colors.text};}
.st-pill[aria-pressed='true']{background:${colors.text};color:${colors.white};border-color:${colors.text};}
.st-pill:disabled{cursor:not-allowed;color:${colors.textSubdued};}
.st-search{flex:1;min-width:200px;}
.st-table{width:100%;border-collapse:collapse;font-size:${px(fontSizes[2])};}
.st-table th{text-align:left;font-weight:${fontWeights.semibold};color:${colors.textSubdued};padding:${px(space[2])} ${px(space[3])};border-bottom:1px solid ${colors.border};white-space:nowrap;}
.st-table td{padding:${px(space[2])} ${px(space[3])};border-bottom:1px solid ${colors.border};vertical-align:middle;color:${colors.text};}
.st-table tbody tr{cursor:pointer;}
.st-table tbody tr:hover{background:${colors.background};}
.st-table td.st-num,.st-table th.st-num{text-align:right;font-variant-numeric:tabular-nums;}
.st-sort{background:none;border:0;font:inherit;color:inherit;cursor:pointer;padding:0;font-weight:${fontWeights.semibold};}
.st-link{color:inherit;text-decoration:none;font-weight:${fontWeights.semibold};}
.st-link:hover,.st-link:focus-visible{text-decoration:underline;}
.st-thumb{width:40px;height:40px;border-radius:${px(radii.sm)};object-fit:cover;background:${colors.background};border:1px solid ${colors.border};flex:none;}
.st-product{display:flex;align-items:center;gap:${px(space[3])};min-width:0;}
.st-product-text{display:flex;flex-direction:column;min-width:0;}
.st-sub{color:${colors.textSubdued};font-size:${px(fontSizes[1])};}
.st-cards{list-style:none;margin:0;padding:0;}
.st-card{display:flex;flex-wrap:wrap;gap:${px(space[3])};align-items:center;padding:${px(space[3])} ${px(space[4])};border-bottom:1px solid ${colors.border};}
.st-card > .st-row-actions{flex-basis:100%;justify-content:flex-start;}
.st-card-main{flex:1;min-width:0;display:flex;flex-direction:column;gap:${px(space[1])};}
.st-card-title{font-weight:${fontWeights.semibold};overflow:hidden;text-overflow:ellipsis;white-space:nowrap;color:inherit;text-decoration:none;}
.st-card-meta{font-size:${px(fontSizes[1])};color:${colors.textSubdued};display:flex;gap:${px(space[2])};flex-wrap:wrap;}
.st-row-actions{display:flex;gap:${px(space[1])};justify-content:flex-end;flex-wrap:wrap;}
.st-table .st-row-actions{flex-wrap:nowrap;}
.st-grid{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:${px(space[4])};align-items:start;}
.st-stack{display:flex;flex-direction:column;gap:${px(space[4])};}
.st-chips{display:flex;gap:${px(space[2])};flex-wrap:wrap;}
.st-chip{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${px(space[2])} ${px(space[3])};font:inherit;font-size:${px(fontSizes[2])};cursor:pointer;color:${colors.text};}
.st-chip[aria-pressed='true']{border-color:${colors.success};background:${colors.success};color:${colors.white};}
.st-label{font-weight:${fontWeights.semibold};font-size:${px(fontSizes[2])};margin:0 0 ${px(space[2])};color:${colors.text};}
.st-hint{color:${colors.textSubdued};font-size:${px(fontSizes[2])};margin:0;}
.st-lines{list-style:none;margin:0;padding:0;display:flex;flex-direction:column;}
.st-line{display:flex;gap:${px(space[3])};align-items:center;padding:${px(space[3])} 0;border-bottom:1px solid ${colors.border};flex-wrap:wrap;}
.st-line:last-child{border-bottom:0;}
.st-line-main{flex:1;min-width:160px;display:flex;flex-direction:column;gap:${px(space[1])};}
.st-stepper{display:inline-flex;align-items:center;border:1px solid ${colors.border};border-radius:${px(radii.md)};overflow:hidden;background:${colors.surface};}
.st-stepper button{border:0;background:${colors.background};width:32px;height:32px;font:inherit;font-size:${px(fontSizes[3])};cursor:pointer;color:${colors.text};}
.st-stepper button:disabled{color:${colors.textSubdued};cursor:not-allowed;}
.st-stepper input{width:48px;height:32px;border:0;text-align:center;font:inherit;color:${colors.text};background:${colors.surface};}
.st-counter{display:flex;flex-direction:column;gap:${px(space[1])};align-items:flex-start;font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.st-counters{display:flex;gap:${px(space[3])};flex-wrap:wrap;align-items:flex-end;}
.st-tally{font-variant-numeric:tabular-nums;font-weight:${fontWeights.semibold};padding:${px(space[1])} ${px(space[2])};border-radius:${px(radii.full)};background:${colors.background};border:1px solid ${colors.border};}
.st-footer{display:flex;gap:${px(space[3])};align-items:center;justify-content:space-between;flex-wrap:wrap;padding-top:${px(space[3])};border-top:1px solid ${colors.border};}
.st-dl{display:grid;grid-template-columns:auto 1fr;gap:${px(space[2])} ${px(space[4])};margin:0;}
.st-dl dt{color:${colors.textSubdued};}
.st-dl dd{margin:0;font-weight:${fontWeights.semibold};text-align:right;font-variant-numeric:tabular-nums;}
.st-picker-list{list-style:none;margin:${px(space[3])} 0 0;padding:0;max-height:360px;overflow:auto;display:flex;flex-direction:column;gap:${px(space[1])};}
.st-picker-item{display:flex;align-items:center;gap:${px(space[3])};width:100%;text-align:left;border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.md)};padding:${px(space[2])} ${px(space[3])};font:inherit;cursor:pointer;color:${colors.text};}
.st-picker-item:disabled{cursor:not-allowed;color:${colors.textSubdued};background:${colors.background};}
.st-tags{display:flex;gap:${px(space[2])};flex-wrap:wrap;margin:${px(space[2])} 0 0;padding:0;list-style:none;}
.st-tag{display:inline-flex;align-items:center;gap:${px(space[1])};padding:${px(space[1])} ${px(space[2])};border-radius:${px(radii.full)};background:${colors.background};border:1px solid ${colors.border};font-size:${px(fontSizes[2])};}
.st-tag button{border:0;background:none;cursor:pointer;font:inherit;color:${colors.textSubdued};padding:0 ${px(space[1])};}
.st-rule{display:grid;grid-template-columns:minmax(0,2fr) auto minmax(90px,1fr) minmax(80px,1fr) auto;gap:${px(space[3])};align-items:end;padding:${px(space[3])} 0;border-bottom:1px solid ${colors.border};}
.st-seg{display:inline-flex;border:1px solid ${colors.border};border-radius:${px(radii.md)};overflow:hidden;}
.st-seg button{border:0;background:${colors.surface};padding:${px(space[2])} ${px(space[3])};font:inherit;cursor:pointer;color:${colors.text};}
.st-seg button[aria-pressed='true']{background:${colors.text};color:${colors.white};}
.st-bulk{display:flex;gap:${px(space[2])};align-items:center;flex-wrap:wrap;padding:${px(space[2])} ${px(space[4])};background:${colors.background};border-bottom:1px solid ${colors.border};}
@media (max-width:767px){
  .st-screen{padding:${px(space[4])};gap:${px(space[4])};}
  .st-header h1{font-size:${px(fontSizes[5])};}
  .st-metrics{grid-template-columns:repeat(2,minmax(0,1fr));}
  .st-grid{grid-template-columns:minmax(0,1fr);}
  .st-rule{grid-template-columns:minmax(0,1fr) minmax(0,1fr);}
  .st-rule > :first-child{grid-column:1 / -1;}
  .st-counters{gap:${px(space[2])};}
  .st-stepper button{width:28px;}
  .st-stepper input{width:36px;}
}`,
  );
}
