// Layout of the order screens, written from the design tokens.
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { ensureStyleSheet } from '../theme/styles';

const px = (n: number) => `${n}px`;

export function ensureOrderStyles(): void {
  ensureStyleSheet(
    'td-orders',
    () => `
.ol-screen{padding:${px(space[6])};display:flex;flex-direction:column;gap:${px(space[5])};max-width:1280px;margin:0 auto;box-sizing:border-box;width:100%;}
.ol-header{display:flex;align-items:center;justify-content:space-between;gap:${px(space[3])};flex-wrap:wrap;}
.ol-header h1{margin:0;font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};}
.ol-actions{display:flex;gap:${px(space[2])};flex-wrap:wrap;align-items:center;}
.ol-metrics{display:grid;grid-template-columns:repeat(auto-fit,minmax(150px,1fr));gap:${px(space[3])};}
.ol-metric{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[4])};display:flex;flex-direction:column;gap:${px(space[1])};}
.ol-metric-label{font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.ol-metric-value{font-size:${px(fontSizes[5])};font-weight:${fontWeights.bold};color:${colors.text};}
.ol-toolbar{display:flex;gap:${px(space[3])};align-items:flex-end;flex-wrap:wrap;padding:${px(space[4])};border-bottom:1px solid ${colors.border};}
.ol-group{display:flex;flex-direction:column;gap:${px(space[1])};}
.ol-group-title{font-size:${px(fontSizes[1])};color:${colors.textSubdued};font-weight:${fontWeights.semibold};}
.ol-pills{display:flex;gap:${px(space[1])};flex-wrap:wrap;}
.ol-pill{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${px(space[1])} ${px(space[3])};font:inherit;font-size:${px(fontSizes[2])};cursor:pointer;color:${colors.text};}
.ol-pill[aria-pressed='true']{background:${colors.text};color:${colors.white};border-color:${colors.text};}
.ol-search{flex:1;min-width:200px;}
.ol-table{width:100%;border-collapse:collapse;font-size:${px(fontSizes[2])};}
.ol-table th{text-align:left;font-weight:${fontWeights.semibold};color:${colors.textSubdued};padding:${px(space[2])} ${px(space[3])};border-bottom:1px solid ${colors.border};white-space:nowrap;}
.ol-table td{padding:${px(space[2])} ${px(space[3])};border-bottom:1px solid ${colors.border};vertical-align:middle;color:${colors.text};white-space:nowrap;}
.ol-table tbody tr{cursor:pointer;}
.ol-table tbody tr:hover{background:${colors.background};}
.ol-struck{text-decoration:line-through;color:${colors.textSubdued};}
.ol-sort{background:none;border:0;font:inherit;color:inherit;cursor:pointer;padding:0;font-weight:${fontWeights.semibold};}
.ol-subdued{color:${colors.textSubdued};}
.ol-critical{color:${colors.errorText};}
.ol-footer{display:flex;justify-content:center;padding:${px(space[4])};}
.ol-cards{list-style:none;margin:0;padding:0;}
.ol-card{display:flex;gap:${px(space[3])};align-items:flex-start;padding:${px(space[3])} ${px(space[4])};border-bottom:1px solid ${colors.border};cursor:pointer;}
.ol-card-main{flex:1;min-width:0;display:flex;flex-direction:column;gap:${px(space[1])};}
.ol-card-title{font-weight:${fontWeights.semibold};color:inherit;text-decoration:none;}
.ol-card-meta{font-size:${px(fontSizes[1])};color:${colors.textSubdued};display:flex;gap:${px(space[2])};flex-wrap:wrap;}
.ol-badges{display:flex;gap:${px(space[1])};flex-wrap:wrap;}
.ol-thumb{width:40px;height:40px;border-radius:${px(radii.sm)};object-fit:cover;background:${colors.background};border:1px solid ${colors.border};flex:none;}
.ol-menu{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[1])};min-width:200px;box-shadow:0 8px 24px rgba(0,0,0,.12);z-index:50;}
.ol-menu-item{padding:${px(space[2])} ${px(space[3])};border-radius:${px(radii.sm)};font-size:${px(fontSizes[2])};cursor:pointer;outline:none;color:${colors.text};}
.ol-menu-item[data-highlighted]{background:${colors.background};}
.ol-menu-item[data-danger='true']{color:${colors.errorText};}
.ol-row{display:flex;justify-content:space-between;gap:${px(space[3])};padding:${px(space[1])} 0;font-size:${px(fontSizes[2])};}
.ol-row-total{font-weight:${fontWeights.bold};border-top:1px solid ${colors.border};padding-top:${px(space[2])};margin-top:${px(space[1])};}
.ol-detail{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:${px(space[4])};align-items:start;}
.ol-col{display:flex;flex-direction:column;gap:${px(space[4])};min-width:0;}
.ol-line{display:flex;gap:${px(space[3])};align-items:center;padding:${px(space[2])} 0;border-bottom:1px solid ${colors.border};}
.ol-line:last-child{border-bottom:0;}
.ol-line[data-faded='true']{opacity:.5;}
.ol-line-main{flex:1;min-width:0;display:flex;flex-direction:column;}
.ol-section-title{font-size:${px(fontSizes[1])};font-weight:${fontWeights.semibold};color:${colors.textSubdued};text-transform:uppercase;letter-spacing:.04em;margin:${px(space[2])} 0 0;}
.ol-stack{display:flex;flex-direction:column;gap:${px(space[2])};}
.ol-kv{display:grid;grid-template-columns:max-content 1fr;gap:${px(space[1])} ${px(space[3])};font-size:${px(fontSizes[2])};margin:0;}
.ol-kv dt{color:${colors.textSubdued};}
.ol-kv dd{margin:0;overflow-wrap:anywhere;}
.ol-link{color:${colors.infoText};text-decoration:none;overflow-wrap:anywhere;}
.ol-qr svg{display:block;width:180px;height:180px;}
.ol-event{display:flex;flex-direction:column;padding:${px(space[2])} 0;border-bottom:1px solid ${colors.border};}
.ol-event:last-child{border-bottom:0;}
.ol-flag{color:${colors.errorText};}
.ol-item-row{display:flex;gap:${px(space[3])};align-items:center;width:100%;}
@media (max-width:1023px){
  .ol-detail{grid-template-columns:minmax(0,1fr);}
}
@media (max-width:767px){
  .ol-screen{padding:${px(space[4])};gap:${px(space[4])};}
  .ol-metrics{grid-template-columns:repeat(2,minmax(0,1fr));}
  .ol-header h1{font-size:${px(fontSizes[5])};}
}`,
  );
}
