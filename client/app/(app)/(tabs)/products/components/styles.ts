// Layout of the products tab, written from the design tokens.
import { colors, fontSizes, fontWeights, radii, space } from '../../../../../components/theme/tokens';
import { ensureStyleSheet } from '../../../../../components';

const px = (n: number) => `${n}px`;

export function ensureProductListStyles(): void {
  ensureStyleSheet(
    'td-products-list',
    () => `
.pl-screen{padding:${px(space[6])};display:flex;flex-direction:column;gap:${px(space[5])};max-width:1280px;margin:0 auto;box-sizing:border-box;width:100%;}
.pl-header{display:flex;align-items:center;justify-content:space-between;gap:${px(space[3])};flex-wrap:wrap;}
.pl-header h1{margin:0;font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};}
.pl-actions{display:flex;gap:${px(space[2])};flex-wrap:wrap;}
.pl-metrics{display:grid;grid-template-columns:repeat(5,minmax(0,1fr));gap:${px(space[3])};}
.pl-metric{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[4])};display:flex;flex-direction:column;gap:${px(space[1])};}
.pl-metric-label{font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.pl-metric-value{font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};}
.pl-toolbar{display:flex;gap:${px(space[3])};align-items:flex-end;flex-wrap:wrap;padding:${px(space[4])};border-bottom:1px solid ${colors.border};}
.pl-filters{display:flex;gap:${px(space[1])};flex-wrap:wrap;}
.pl-filter{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${px(space[1])} ${px(space[3])};font:inherit;font-size:${px(fontSizes[2])};cursor:pointer;color:${colors.text};}
.pl-filter[aria-pressed='true']{background:${colors.text};color:${colors.white};border-color:${colors.text};}
.pl-search{flex:1;min-width:200px;}
.pl-table{width:100%;border-collapse:collapse;font-size:${px(fontSizes[2])};}
.pl-table th{text-align:left;font-weight:${fontWeights.semibold};color:${colors.textSubdued};padding:${px(space[2])} ${px(space[3])};border-bottom:1px solid ${colors.border};white-space:nowrap;}
.pl-table td{padding:${px(space[2])} ${px(space[3])};border-bottom:1px solid ${colors.border};vertical-align:middle;color:${colors.text};}
.pl-table tbody tr{cursor:pointer;}
.pl-table tbody tr:hover{background:${colors.background};}
.pl-sort{background:none;border:0;font:inherit;color:inherit;cursor:pointer;padding:0;font-weight:${fontWeights.semibold};}
.pl-thumb{width:40px;height:40px;border-radius:${px(radii.sm)};object-fit:cover;background:${colors.background};border:1px solid ${colors.border};flex:none;}
.pl-product{display:flex;align-items:center;gap:${px(space[3])};font-weight:${fontWeights.semibold};}
.pl-critical{color:${colors.errorText};}
.pl-subdued{color:${colors.textSubdued};}
.pl-footer{display:flex;justify-content:center;padding:${px(space[4])};}
.pl-cards{list-style:none;margin:0;padding:0;}
.pl-card{display:flex;gap:${px(space[3])};align-items:center;padding:${px(space[3])} ${px(space[4])};border-bottom:1px solid ${colors.border};cursor:pointer;}
.pl-card-main{flex:1;min-width:0;display:flex;flex-direction:column;gap:${px(space[1])};}
.pl-card-title{font-weight:${fontWeights.semibold};overflow:hidden;text-overflow:ellipsis;white-space:nowrap;}
.pl-card-meta{font-size:${px(fontSizes[1])};color:${colors.textSubdued};display:flex;gap:${px(space[2])};flex-wrap:wrap;}
@media (max-width:767px){
  .pl-screen{padding:${px(space[4])};gap:${px(space[4])};}
  .pl-metrics{grid-template-columns:repeat(2,minmax(0,1fr));}
  .pl-metrics .pl-metric:first-child{grid-column:span 2;}
  .pl-header h1{font-size:${px(fontSizes[5])};}
}`,
  );
}
