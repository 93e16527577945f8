// The tender sheet's stylesheet, written from the design tokens.
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { ensureStyleSheet } from '../theme/styles';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

export const QR_PX = 220;

export function ensureTenderStyles(): void {
  ensureStyleSheet(
    'td-tender',
    () => `
.tn-overlay{position:fixed;inset:0;background:rgba(0,0,0,.45);z-index:60;}
.tn-sheet{position:fixed;z-index:61;left:50%;bottom:0;transform:translateX(-50%);width:min(560px,100vw);max-height:94vh;overflow:auto;background:${colors.surface};border-radius:${px(radii.xxl)} ${px(radii.xxl)} 0 0;font-family:${fontFamily};color:${colors.text};padding:${s(5)} ${s(5)} ${s(6)};box-sizing:border-box;display:flex;flex-direction:column;gap:${s(4)};}
@media (min-height:760px) and (min-width:700px){.tn-sheet{top:50%;bottom:auto;transform:translate(-50%,-50%);border-radius:${px(radii.xxl)};}}
.tn-head{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};}
.tn-title{margin:0;font-size:${fs(5)};font-weight:${fontWeights.extrabold};}
.tn-due{margin:0;color:${colors.textSubdued};font-size:${fs(2)};}
.tn-close{border:0;background:${colors.background};border-radius:${px(radii.full)};width:44px;height:44px;font-size:${fs(5)};cursor:pointer;color:${colors.text};}
.tn-close:disabled{opacity:.4;cursor:not-allowed;}
.tn-methods{display:grid;grid-template-columns:repeat(auto-fit,minmax(120px,1fr));gap:${s(2)};}
.tn-method{display:flex;flex-direction:column;align-items:flex-start;gap:${s(0)};padding:${s(3)} ${s(4)};border:2px solid ${colors.border};border-radius:${px(radii.lg)};background:${colors.surface};cursor:pointer;font:inherit;color:inherit;text-align:left;}
.tn-method[aria-pressed='true']{border-color:${colors.primary};background:#f3fbec;}
.tn-method:disabled{opacity:.5;cursor:not-allowed;}
.tn-method-name{font-size:${fs(2)};font-weight:${fontWeights.bold};}
.tn-method-amount{font-size:${fs(4)};font-weight:${fontWeights.extrabold};}
.tn-note{margin:0;padding:${s(2)} ${s(3)};border-radius:${px(radii.md)};background:${colors.background};font-size:${fs(1)};color:${colors.textSubdued};}
.tn-warn{margin:0;padding:${s(2)} ${s(3)};border-radius:${px(radii.md)};background:#fff5d6;color:#5c4300;font-size:${fs(1)};}
.tn-alert{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};}
.tn-alert p{margin:0;}
.tn-alert button{flex:none;border:1px solid #5c4300;border-radius:${px(radii.md)};background:transparent;color:#5c4300;font:inherit;font-weight:${fontWeights.semibold};padding:${s(1)} ${s(3)};cursor:pointer;min-height:44px;}
.tn-error{margin:0;padding:${s(2)} ${s(3)};border-radius:${px(radii.md)};background:#fff0ee;color:${colors.errorText};font-size:${fs(2)};}
.tn-panel{display:flex;flex-direction:column;gap:${s(3)};}
.tn-label{margin:0;font-size:${fs(1)};font-weight:${fontWeights.bold};letter-spacing:.06em;color:${colors.textSubdued};}
.tn-cash{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};padding:${s(3)} ${s(4)};border-radius:${px(radii.lg)};background:${colors.background};}
.tn-cash-amount{font-size:${fs(7)};font-weight:${fontWeights.extrabold};font-family:inherit;color:${colors.text};border:0;background:transparent;padding:0;min-width:0;flex:1;}
input.tn-cash-amount:focus-visible{outline:2px solid ${colors.text};outline-offset:4px;border-radius:${px(radii.sm)};}
.tn-cash-amount::placeholder{color:${colors.textSubdued};opacity:1;}
.tn-pill{padding:${s(1)} ${s(3)};border-radius:${px(radii.full)};font-size:${fs(2)};font-weight:${fontWeights.bold};white-space:nowrap;}
.tn-pill[data-tone='short']{background:#fff0ee;color:${colors.errorText};}
.tn-pill[data-tone='change']{background:#e3f5ec;color:${colors.successText};}
.tn-chips{display:flex;flex-wrap:wrap;gap:${s(2)};}
.tn-chip{min-height:44px;min-width:44px;padding:${s(2)} ${s(4)};border:1px solid ${colors.border};border-radius:${px(radii.full)};background:${colors.surface};font:inherit;font-weight:${fontWeights.semibold};cursor:pointer;}
.tn-chip[aria-pressed='true']{border-color:${colors.primary};background:#f3fbec;}
.tn-pad{display:grid;grid-template-columns:repeat(3,1fr);gap:${s(2)};}
.tn-key{height:44px;border:0;border-radius:${px(radii.md)};background:${colors.background};font:inherit;font-size:${fs(5)};font-weight:${fontWeights.bold};cursor:pointer;user-select:none;touch-action:manipulation;}
.tn-key:active{background:${colors.border};}
.tn-feebox{display:grid;grid-template-columns:1fr auto;gap:${s(1)} ${s(3)};padding:${s(3)} ${s(4)};border:1px solid ${colors.border};border-radius:${px(radii.lg)};font-size:${fs(2)};}
.tn-feebox dt{color:${colors.textSubdued};}
.tn-feebox dd{margin:0;text-align:right;font-weight:${fontWeights.semibold};}
.tn-feebox .tn-strong{font-weight:${fontWeights.extrabold};color:${colors.text};}
.tn-dim{opacity:.5;padding:${s(3)} ${s(4)};border:1px dashed ${colors.border};border-radius:${px(radii.lg)};}
.tn-dim p{margin:0;}
.tn-attrs{display:flex;flex-direction:column;gap:${s(2)};border-top:1px solid ${colors.border};padding-top:${s(3)};}
.tn-big{width:100%;min-height:56px;border:0;border-radius:${px(radii.lg)};background:${colors.primary};color:${colors.text};font:inherit;font-size:${fs(4)};font-weight:${fontWeights.extrabold};cursor:pointer;}
.tn-big:disabled{opacity:.45;cursor:not-allowed;}
.tn-big[data-variant='secondary']{background:${colors.background};}
.tn-center{display:flex;flex-direction:column;align-items:center;text-align:center;gap:${s(2)};}
.tn-check{width:64px;height:64px;border-radius:${px(radii.full)};background:${colors.success};color:${colors.white};display:flex;align-items:center;justify-content:center;font-size:${fs(7)};}
.tn-total{margin:0;font-size:${fs(8)};font-weight:${fontWeights.extrabold};}
.tn-change{padding:${s(3)} ${s(5)};border-radius:${px(radii.lg)};background:#e3f5ec;color:${colors.successText};}
.tn-change strong{display:block;font-size:${fs(7)};}
.tn-qr{width:${QR_PX}px;height:${QR_PX}px;}
.tn-qr svg{display:block;}
.tn-url{word-break:break-all;user-select:all;font-size:${fs(1)};}
.tn-row{display:flex;gap:${s(2)};flex-wrap:wrap;}
.tn-row>*{flex:1;}
.tn-footer{position:sticky;bottom:-${s(6)};margin:0 -${s(5)} -${s(6)};padding:${s(3)} ${s(5)} ${s(6)};background:${colors.surface};display:flex;flex-direction:column;gap:${s(2)};}
.tn-footer:empty{display:none;}
.tn-field{min-height:44px;padding:0 ${s(3)};border:1px solid ${colors.border};border-radius:${px(radii.md)};font:inherit;font-size:${fs(3)};color:${colors.text};background:${colors.surface};}
.tn-field:focus-visible{outline:2px solid ${colors.text};outline-offset:2px;}
.tn-muted{margin:0;color:${colors.textSubdued};font-size:${fs(2)};}
.tn-attrs .td-check{width:44px;height:44px;border:0;background:transparent;position:relative;margin:-12px;}
.tn-attrs .td-check::before{content:'';position:absolute;inset:11px;border-radius:${px(radii.xs)};border:1.5px solid ${colors.textSubdued};background:${colors.surface};}
.tn-attrs .td-check[data-state='checked']{background:transparent;}
.tn-attrs .td-check[data-state='checked']::before{background:${colors.text};border-color:${colors.text};}
.tn-attrs .td-check>span{position:relative;}
`,
  );
}
