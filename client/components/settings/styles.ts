// The settings frame's stylesheet, written from the design tokens.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);
const focus = `outline:2px solid ${colors.info};outline-offset:-2px;`;

// The selected entry's tint and text: dark green on pale green keeps AA contrast.
const SELECTED_BG = '#EAF6E0';
const SELECTED_TEXT = '#2E5E12';

function css(): string {
  return `
.st-view{position:fixed;inset:0;z-index:40;display:flex;background:${colors.background};font-family:${fontFamily};color:${colors.text};animation:st-fade-in .2s ease backwards;}
.st-view[data-leaving='true']{animation:st-fade-out .28s ease both;}
@keyframes st-fade-in{from{opacity:0}to{opacity:1}}
@keyframes st-fade-out{from{opacity:1}to{opacity:0}}
@media (prefers-reduced-motion: reduce){.st-view,.st-view[data-leaving='true']{animation:none;}}
.st-menu{width:280px;flex:none;display:flex;flex-direction:column;gap:${s(3)};padding:${s(4)};background:${colors.surface};border-right:1px solid ${colors.border};overflow:auto;}
.st-main{flex:1;min-width:0;display:flex;flex-direction:column;overflow:auto;}
.st-main-head{display:flex;align-items:center;gap:${s(3)};padding:${s(4)} ${s(6)};border-bottom:1px solid ${colors.border};background:${colors.surface};min-height:64px;}
.st-main-title{margin:0;font-size:${fs(5)};font-weight:${fontWeights.bold};display:flex;align-items:center;gap:${s(2)};flex:1;}
.st-main-body{flex:1;padding:${s(6)};max-width:960px;width:100%;box-sizing:border-box;}
.st-card{display:flex;align-items:center;gap:${s(3)};padding:${s(3)};border:1px solid ${colors.border};border-radius:${px(radii.lg)};background:${colors.surface};color:inherit;text-decoration:none;font:inherit;text-align:left;width:100%;box-sizing:border-box;}
a.st-card:hover,button.st-card:hover{border-color:${colors.textSubdued};}
a.st-card:focus-visible,button.st-card:focus-visible{${focus}}
.st-avatar{width:40px;height:40px;flex:none;border-radius:${px(radii.md)};background:${colors.text};color:${colors.white};display:flex;align-items:center;justify-content:center;font-weight:${fontWeights.bold};font-size:${fs(3)};overflow:hidden;}
.st-avatar[data-round='true']{border-radius:50%;background:${colors.info};}
.st-avatar img{width:100%;height:100%;object-fit:cover;}
.st-card-text{display:flex;flex-direction:column;min-width:0;}
.st-card-title{font-weight:${fontWeights.semibold};white-space:nowrap;overflow:hidden;text-overflow:ellipsis;}
.st-card-sub{font-size:${fs(1)};color:${colors.textSubdued};white-space:nowrap;overflow:hidden;text-overflow:ellipsis;}
.st-entries{list-style:none;margin:0;padding:0;display:flex;flex-direction:column;gap:${s(0)};flex:1;}
.st-entry{display:flex;align-items:center;gap:${s(3)};padding:${s(2)} ${s(3)};border-radius:${px(radii.md)};color:${colors.text};text-decoration:none;font-weight:${fontWeights.medium};font-size:${fs(2)};}
.st-entry:hover{background:${colors.background};}
.st-entry:focus-visible{${focus}}
.st-entry[aria-current='page']{background:${SELECTED_BG};color:${SELECTED_TEXT};font-weight:${fontWeights.semibold};}
.st-index{padding:${s(4)};display:flex;flex-direction:column;gap:${s(4)};max-width:640px;margin:0 auto;font-family:${fontFamily};}
.st-index h1{margin:0;font-size:${fs(6)};font-weight:${fontWeights.bold};}
.st-index .st-entries{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.lg)};padding:${s(1)};}
.st-index .st-entry{padding:${s(3)};}
.st-version{text-align:center;color:${colors.textSubdued};font-size:${fs(1)};}
.st-pushed{display:flex;flex-direction:column;min-height:100%;font-family:${fontFamily};}
.st-pushed .st-main-head{padding:${s(3)} ${s(4)};}
.st-pushed .st-main-body{padding:${s(4)};}
.st-lock{display:flex;flex-direction:column;align-items:center;gap:${s(3)};padding:${s(8)} ${s(5)};text-align:center;background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.lg)};}
.st-lock-icon{font-size:${fs(8)};line-height:1;}
.st-section{display:flex;flex-direction:column;gap:${s(3)};margin-bottom:${s(6)};}
.st-section-head{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};}
.st-section-head h2{margin:0;font-size:${fs(4)};font-weight:${fontWeights.semibold};}
.st-rows{list-style:none;margin:0;padding:0;background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.lg)};overflow:hidden;}
.st-rows > li + li{border-top:1px solid ${colors.border};}
.st-row{display:flex;align-items:center;gap:${s(3)};padding:${s(3)} ${s(4)};width:100%;box-sizing:border-box;background:none;border:0;font:inherit;color:inherit;text-align:left;cursor:pointer;}
.st-row:hover{background:${colors.background};}
.st-row:focus-visible{${focus}}
.st-row[data-static='true']{cursor:default;}
.st-row[data-static='true']:hover{background:none;}
.st-row-text{flex:1;min-width:0;display:flex;flex-direction:column;gap:${s(0)};}
.st-row-title{font-weight:${fontWeights.semibold};display:flex;align-items:center;gap:${s(2)};flex-wrap:wrap;}
.st-row-sub{font-size:${fs(1)};color:${colors.textSubdued};overflow-wrap:anywhere;}
.st-row-actions{display:flex;gap:${s(1)};flex-wrap:wrap;}
.st-badge{display:inline-flex;align-items:center;padding:${s(0)} ${s(2)};border-radius:${px(radii.full)};font-size:${fs(0)};font-weight:${fontWeights.bold};line-height:1.6;}
.st-banner{display:flex;align-items:center;gap:${s(3)};padding:${s(3)} ${s(4)};border-radius:${px(radii.md)};background:#FDECEA;color:#8E1F0B;margin-bottom:${s(4)};}
.st-banner span{flex:1;}
.st-form{display:flex;flex-direction:column;gap:${s(4)};}
.st-perms{display:flex;flex-direction:column;gap:${s(2)};max-height:40vh;overflow:auto;}
.st-chips{display:flex;gap:${s(2)};flex-wrap:wrap;}
.st-chip{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${s(1)} ${s(3)};font:inherit;font-size:${fs(1)};font-weight:${fontWeights.semibold};cursor:pointer;color:${colors.text};}
.st-chip[aria-pressed='true']{background:${colors.text};color:${colors.white};border-color:${colors.text};}
.st-chip:focus-visible{outline:2px solid ${colors.info};outline-offset:2px;}
.st-link-box{padding:${s(3)};background:${colors.background};border:1px solid ${colors.border};border-radius:${px(radii.md)};font-family:monospace;font-size:${fs(1)};overflow-wrap:anywhere;}
.st-suggest{list-style:none;margin:0;padding:0;border:1px solid ${colors.border};border-radius:${px(radii.md)};overflow:hidden;}
.st-suggest > li + li{border-top:1px solid ${colors.border};}
.st-map{padding:${s(4)};border:1px dashed ${colors.border};border-radius:${px(radii.md)};color:${colors.textSubdued};font-size:${fs(1)};text-align:center;background:${colors.background};}
.st-field-row{display:flex;align-items:flex-end;gap:${s(3)};}
.st-field-row > *{flex:1;}
.st-detail{display:grid;grid-template-columns:1fr;gap:${s(4)};}
.st-savebar{display:flex;align-items:center;gap:${s(2)};padding:${s(1)} ${s(1)} ${s(1)} ${s(3)};border-radius:${px(radii.md)};background:${colors.text};color:${colors.white};}
.st-savebar-text{font-weight:${fontWeights.semibold};font-size:${fs(1)};margin-right:${s(2)};}
.st-textarea{border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${s(2)} ${s(3)};background:${colors.surface};resize:vertical;min-height:72px;}
.st-textarea:focus-visible{outline:2px solid ${colors.info};outline-offset:1px;}
.st-preview{position:sticky;bottom:0;box-shadow:0 -8px 16px ${colors.surface};margin:0;padding:${s(3)};background:${colors.background};border-radius:${px(radii.md)};font-weight:${fontWeights.semibold};}
`;
}

export function ensureSettingsStyles(): void {
  ensureStyleSheet('td-settings-styles', css);
}
