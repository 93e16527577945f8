// Layout of the import wizard, written from the design tokens.
import { ensureStyleSheet } from '../../../../../components';
import { colors, fontSizes, fontWeights, radii, space } from '../../../../../components/theme/tokens';

const px = (n: number) => `${n}px`;

export function ensureImportStyles(): void {
  ensureStyleSheet(
    'td-product-import',
    () => `
.pim-screen{min-height:100%;padding:${px(space[6])};max-width:1120px;margin:0 auto;width:100%;box-sizing:border-box;display:flex;flex-direction:column;gap:${px(space[4])};}
.pim-top{display:flex;align-items:center;gap:${px(space[3])};}
.pim-top h1{margin:0;flex:1;font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};}
.pim-top h1:focus,.pim-head h2:focus{outline:none;}
.pim-head{padding:${px(space[5])};display:flex;flex-direction:column;gap:${px(space[2])};border-bottom:1px solid ${colors.border};}
.pim-head h2{margin:0;font-size:${px(fontSizes[5])};font-weight:${fontWeights.bold};}
.pim-head p{margin:0;color:${colors.text};}
.pim-subdued{color:${colors.textSubdued};font-size:${px(fontSizes[2])};margin:0;}
.pim-table{width:100%;border-collapse:collapse;font-size:${px(fontSizes[2])};}
.pim-table th,.pim-table td{text-align:left;padding:${px(space[2])} ${px(space[4])};border-bottom:1px solid ${colors.border};vertical-align:top;color:${colors.text};}
.pim-table thead th{font-weight:${fontWeights.semibold};color:${colors.textSubdued};white-space:nowrap;}
.pim-map td{width:50%;}
.pim-map .td-field{margin:0;}
.pim-group th{background:${colors.background};font-weight:${fontWeights.semibold};font-size:${px(fontSizes[1])};text-transform:uppercase;letter-spacing:.04em;color:${colors.textSubdued};}
.pim-field{font-weight:${fontWeights.medium};vertical-align:middle !important;}
.pim-field span{margin-right:${px(space[2])};}
.pim-required{display:inline-block;font-size:${px(fontSizes[1])};font-weight:${fontWeights.semibold};color:${colors.text};border:1px solid ${colors.border};border-radius:${px(radii.full)};padding:0 ${px(space[2])};}
.pim-scroll{overflow:auto;max-width:100%;}
.pim-scroll:focus-visible{outline:2px solid ${colors.info};outline-offset:-2px;}
.pim-review th,.pim-review td{white-space:nowrap;max-width:240px;overflow:hidden;text-overflow:ellipsis;}
.pim-review td[data-error]{box-shadow:inset 3px 0 0 ${colors.error};}
.pim-cell{display:block;overflow:hidden;text-overflow:ellipsis;}
.pim-cell-error{display:block;color:${colors.error};font-size:${px(fontSizes[1])};font-weight:${fontWeights.semibold};white-space:normal;}
.pim-pills{display:flex;gap:${px(space[2])};flex-wrap:wrap;}
.pim-pill{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${px(space[1])} ${px(space[3])};font:inherit;font-size:${px(fontSizes[2])};cursor:pointer;color:${colors.text};}
.pim-pill[aria-pressed='true']{background:${colors.text};color:${colors.white};border-color:${colors.text};}
.pim-pager{display:flex;align-items:center;justify-content:center;gap:${px(space[3])};padding:${px(space[3])};border-top:1px solid ${colors.border};}
.pim-actions{position:sticky;bottom:0;background:${colors.surface};border-top:1px solid ${colors.border};border-radius:0 0 ${px(radii.md)} ${px(radii.md)};display:flex;justify-content:flex-end;gap:${px(space[2])};padding:${px(space[4])} ${px(space[5])};flex-wrap:wrap;}
.pim-summary{margin:0;padding:${px(space[5])};display:grid;grid-template-columns:repeat(auto-fit,minmax(140px,1fr));gap:${px(space[4])};}
.pim-summary dt{font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.pim-summary dd{margin:${px(space[1])} 0 0;font-weight:${fontWeights.semibold};overflow-wrap:anywhere;}
.pim-progress{padding:0 ${px(space[5])};display:flex;flex-direction:column;gap:${px(space[2])};}
.pim-progress p{margin:0;}
.pim-failures{margin:0;padding-left:${px(space[5])};display:flex;flex-direction:column;gap:${px(space[1])};}
@media (max-width:767px){
  .pim-screen{min-height:100%;padding:${px(space[4])};}
  .pim-top h1{font-size:${px(fontSizes[5])};}
  .pim-table th,.pim-table td{padding:${px(space[2])} ${px(space[3])};}
  .pim-map td{width:55%;}
}`,
  );
}
