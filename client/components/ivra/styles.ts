// The assistant panel's stylesheet, written from the tokens and injected once.
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

export const IVRA_PANEL_WIDTH = 388;

const css = `
.iv-host{display:flex;flex-direction:column;background:${colors.surface};color:${colors.text};font-family:${fontFamily};min-height:0;}
.iv-host[data-side='right']{width:${px(IVRA_PANEL_WIDTH)};flex:none;border-left:1px solid ${colors.border};}
.iv-host[data-side='bottom']{position:fixed;left:0;right:0;bottom:0;height:85vh;z-index:60;border-top-left-radius:${px(radii.xl)};border-top-right-radius:${px(radii.xl)};box-shadow:0 -8px 32px rgba(0,0,0,.18);}
.iv-head{display:flex;align-items:center;gap:${s(2)};padding:${s(3)} ${s(4)};border-bottom:1px solid ${colors.border};}
.iv-title{flex:1;font-size:${fs(3)};font-weight:${fontWeights.bold};}
.iv-body{flex:1;overflow:auto;padding:${s(4)};display:flex;flex-direction:column;gap:${s(3)};min-height:0;}
.iv-banner{margin:${s(3)} ${s(4)} 0;padding:${s(2)} ${s(3)};border-radius:${px(radii.sm)};border:1px solid ${colors.warning};color:${colors.warningText};font-size:${fs(1)};}
.iv-muted{color:${colors.textSubdued};font-size:${fs(1)};}
.iv-kicker{font-size:${fs(0)};letter-spacing:.08em;font-weight:${fontWeights.bold};color:${colors.primaryText};}
.iv-msg{max-width:92%;padding:${s(2)} ${s(3)};border-radius:${px(radii.md)};font-size:${fs(2)};white-space:pre-wrap;overflow-wrap:anywhere;}
.iv-msg[data-role='user']{align-self:flex-end;background:${colors.text};color:${colors.white};}
.iv-msg[data-role='assistant']{align-self:flex-start;background:${colors.background};}
.iv-sources{display:flex;flex-wrap:wrap;gap:${s(1)};margin-top:${s(2)};}
.iv-link{background:none;border:0;padding:0;color:${colors.infoText};text-decoration:underline;font:inherit;font-size:${fs(1)};cursor:pointer;}
.iv-card{border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${s(3)};display:flex;flex-direction:column;gap:${s(1)};background:${colors.surface};font-size:${fs(1)};}
.iv-card h3{margin:0;font-size:${fs(2)};}
.iv-error{color:${colors.errorText};font-size:${fs(1)};}
.iv-list{list-style:none;margin:0;padding:0;display:flex;flex-direction:column;gap:${s(1)};}
.iv-row{display:flex;align-items:center;gap:${s(2)};}
.iv-row > .iv-grow{flex:1;min-width:0;text-align:left;}
.iv-composer{border-top:1px solid ${colors.border};padding:${s(3)} ${s(4)};display:flex;flex-direction:column;gap:${s(1)};}
.iv-composer textarea{width:100%;box-sizing:border-box;resize:none;min-height:64px;border:1px solid ${colors.border};border-radius:${px(radii.sm)};padding:${s(2)};font:inherit;font-size:${fs(2)};}
.iv-chips{display:flex;flex-wrap:wrap;gap:${s(1)};}
.iv-chip{border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${s(1)} ${s(3)};font:inherit;font-size:${fs(1)};cursor:pointer;color:${colors.text};}
.iv-thinking{animation:iv-pulse 900ms ease-in-out infinite alternate;}
@keyframes iv-pulse{from{opacity:1}to{opacity:.5}}
@media (prefers-reduced-motion: reduce){.iv-thinking{animation:none;}}
.iv-photo{width:100%;max-height:160px;object-fit:cover;border-radius:${px(radii.sm)};}
`;

let injected = false;
export function ensureIvraStyles(): void {
  if (injected || typeof document === 'undefined') return;
  injected = true;
  const style = document.createElement('style');
  style.dataset.ivra = '';
  style.textContent = css;
  document.head.appendChild(style);
}
