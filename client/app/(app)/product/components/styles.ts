// Layout of the product editor and the add screen, written from the design tokens.
import { ensureStyleSheet } from '../../../../components';
import { colors, fontSizes, fontWeights, radii, space } from '../../../../components/theme/tokens';

const px = (n: number) => `${n}px`;

export function ensureEditorStyles(): void {
  ensureStyleSheet(
    'td-product-editor',
    () => `
.pe-screen{padding:${px(space[6])};max-width:1120px;margin:0 auto;width:100%;box-sizing:border-box;display:flex;flex-direction:column;gap:${px(space[4])};}
.pe-crumbs{font-size:${px(fontSizes[1])};color:${colors.textSubdued};display:flex;gap:${px(space[1])};flex-wrap:wrap;}
.pe-crumbs a{color:inherit;text-decoration:none;}
.pe-title-row{display:flex;align-items:center;gap:${px(space[3])};flex-wrap:wrap;}
.pe-title-row h1{margin:0;font-size:${px(fontSizes[6])};font-weight:${fontWeights.bold};color:${colors.text};flex:1;min-width:0;overflow:hidden;text-overflow:ellipsis;}
.pe-head-actions{display:flex;gap:${px(space[2])};align-items:center;}
.pe-grid{display:grid;grid-template-columns:minmax(0,2fr) minmax(0,1fr);gap:${px(space[4])};align-items:start;}
.pe-col{display:flex;flex-direction:column;gap:${px(space[4])};min-width:0;}
.pe-stack{display:flex;flex-direction:column;gap:${px(space[3])};}
.pe-row{display:grid;grid-template-columns:repeat(auto-fit,minmax(160px,1fr));gap:${px(space[3])};}
.pe-rte{border:1px solid ${colors.border};border-radius:${px(radii.sm)};background:${colors.surface};}
.pe-rte:focus-within{border-color:${colors.primary};}
.pe-rte-toolbar{display:flex;gap:${px(space[1])};padding:${px(space[1])};border-bottom:1px solid ${colors.border};flex-wrap:wrap;}
.pe-rte-tool::before{content:attr(data-glyph);}
.pe-rte-tool{min-width:${px(space[7])};height:${px(space[7])};padding:0 ${px(space[2])};border:1px solid transparent;border-radius:${px(radii.xs)};background:none;font:inherit;font-size:${px(fontSizes[2])};font-weight:${fontWeights.semibold};color:${colors.text};cursor:pointer;}
.pe-rte-tool[aria-pressed='true']{background:${colors.background};border-color:${colors.border};}
.pe-rte-link{display:flex;gap:${px(space[2])};padding:${px(space[2])};border-bottom:1px solid ${colors.border};}
.pe-rte-link-input{flex:1;font:inherit;font-size:${px(fontSizes[2])};padding:${px(space[1])} ${px(space[2])};border:1px solid ${colors.border};border-radius:${px(radii.xs)};}
.pe-rte-body{min-height:120px;padding:${px(space[2])} ${px(space[3])};font-size:${px(fontSizes[2])};color:${colors.text};outline:none;}
.pe-rte-body p,.pe-rte-body ul,.pe-rte-body ol{margin:0 0 ${px(space[2])};}
.pe-rte-body h2{font-size:${px(fontSizes[4])};margin:0 0 ${px(space[2])};}
.pe-rte-body h3{font-size:${px(fontSizes[3])};margin:0 0 ${px(space[2])};}
.pe-rte-body a{color:${colors.infoText};}
.pe-label{font-size:${px(fontSizes[2])};font-weight:${fontWeights.medium};color:${colors.text};}
.pe-hint{font-size:${px(fontSizes[1])};color:${colors.textSubdued};margin:0;}
.pe-media{display:grid;grid-template-columns:repeat(auto-fill,minmax(112px,1fr));gap:${px(space[3])};}
.pe-tile{position:relative;aspect-ratio:1;border:1px solid ${colors.border};border-radius:${px(radii.md)};overflow:hidden;background:${colors.background};}
.pe-tile[data-over='true']{outline:2px solid ${colors.primary};}
.pe-tile img{width:100%;height:100%;object-fit:cover;display:block;}
.pe-tile-badge{position:absolute;top:${px(space[1])};left:${px(space[1])};}
.pe-tile-actions{position:absolute;bottom:${px(space[1])};left:${px(space[1])};right:${px(space[1])};display:flex;gap:${px(space[1])};justify-content:space-between;}
.pe-tile-btn{font:inherit;font-size:${px(fontSizes[0])};background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.xs)};padding:${px(space[0])} ${px(space[1])};cursor:pointer;color:${colors.text};}
.pe-add-tile{display:flex;align-items:center;justify-content:center;flex-direction:column;gap:${px(space[1])};aspect-ratio:1;border:1px dashed ${colors.border};border-radius:${px(radii.md)};cursor:pointer;color:${colors.textSubdued};font-size:${px(fontSizes[1])};background:${colors.surface};}
.pe-table{width:100%;border-collapse:collapse;font-size:${px(fontSizes[2])};}
.pe-table th{text-align:left;font-weight:${fontWeights.semibold};color:${colors.textSubdued};padding:${px(space[1])} ${px(space[2])};border-bottom:1px solid ${colors.border};white-space:nowrap;}
.pe-table td{padding:${px(space[1])} ${px(space[2])};border-bottom:1px solid ${colors.border};}
.pe-cell{width:100%;min-width:64px;box-sizing:border-box;font:inherit;font-size:${px(fontSizes[2])};padding:${px(space[1])} ${px(space[2])};border:1px solid ${colors.border};border-radius:${px(radii.xs)};color:${colors.text};background:${colors.surface};}
.pe-chips{display:flex;flex-wrap:wrap;gap:${px(space[1])};}
.pe-chip{display:inline-flex;align-items:center;gap:${px(space[1])};background:${colors.background};border:1px solid ${colors.border};border-radius:${px(radii.full)};padding:${px(space[0])} ${px(space[2])};font-size:${px(fontSizes[1])};}
.pe-chip button{border:0;background:none;cursor:pointer;font:inherit;padding:0;color:${colors.textSubdued};}
.pe-option{border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[3])};display:flex;flex-direction:column;gap:${px(space[2])};}
.pe-inline{display:flex;gap:${px(space[2])};align-items:flex-end;}
.pe-inline > :first-child{flex:1;}
.pe-seo-preview{display:flex;flex-direction:column;gap:${px(space[0])};padding:${px(space[3])};border:1px solid ${colors.border};border-radius:${px(radii.sm)};}
.pe-seo-title{color:${colors.infoText};font-size:${px(fontSizes[3])};}
.pe-seo-url{color:${colors.successText};font-size:${px(fontSizes[1])};word-break:break-all;}
.pe-list{list-style:none;margin:0;padding:0;display:flex;flex-direction:column;gap:${px(space[1])};max-height:320px;overflow:auto;}
.pe-list button{width:100%;text-align:left;font:inherit;font-size:${px(fontSizes[2])};padding:${px(space[2])} ${px(space[3])};border:1px solid ${colors.border};border-radius:${px(radii.sm)};background:${colors.surface};cursor:pointer;color:${colors.text};display:flex;justify-content:space-between;gap:${px(space[2])};}
.pe-menu{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${px(space[1])};min-width:180px;box-shadow:0 8px 24px color-mix(in srgb, ${colors.black} 12%, transparent);}
.pe-menu-item{display:block;width:100%;text-align:left;font:inherit;font-size:${px(fontSizes[2])};padding:${px(space[2])} ${px(space[3])};border:0;background:none;border-radius:${px(radii.sm)};cursor:pointer;color:${colors.text};outline:none;}
.pe-menu-item[data-highlighted]{background:${colors.background};}
.pe-menu-item[data-danger='true']{color:${colors.errorText};}
@media (max-width:900px){
  .pe-grid{grid-template-columns:minmax(0,1fr);}
  .pe-screen{padding:${px(space[4])};}
  .pe-title-row h1{font-size:${px(fontSizes[5])};}
}`,
  );
}
