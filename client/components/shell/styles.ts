// The shell's stylesheet, written from the design tokens.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontFamily, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);
const tint = (color: string, pct: number) => `color-mix(in srgb, ${color} ${pct}%, transparent)`;

// The top bar's own dark surface and the offline red come from the shell's design.
export const TOP_BAR_BG = '#1a1a1a';
export const NO_SIGNAL_RED = '#ef4444';
export const TOP_BAR_HEIGHT = 56;
export const TAB_BAR_HEIGHT = 60;

function css(): string {
  return `
.sh-frame{display:flex;flex-direction:column;height:100vh;background:${TOP_BAR_BG};font-family:${fontFamily};color:${colors.text};}
.sh-frame[data-layout='mobile']{background:${colors.background};}
.sh-frame[data-full='true']{background:${colors.background};}
.sh-body{display:flex;flex:1;min-height:0;}
.sh-content{flex:1;min-width:0;overflow:auto;background:${colors.background};border-top-right-radius:${px(radii.lg)};}
.sh-content[data-full='true']{border-radius:0;}
.sh-content-inner{max-width:1200px;margin:0 auto;}
.sh-content-inner[data-full='true']{display:contents;}

.sh-top{height:${px(TOP_BAR_HEIGHT)};flex:none;display:flex;align-items:center;gap:${s(4)};padding:0 ${s(4)};background:${TOP_BAR_BG};color:${colors.white};}
.sh-wordmark{height:22px;width:auto;flex:none;}
.sh-center{flex:1;display:flex;justify-content:center;min-width:0;position:relative;height:40px;}
.sh-search{position:absolute;inset:0;margin:0 auto;max-width:580px;width:100%;display:flex;align-items:center;gap:${s(2)};padding:0 ${s(3)};border-radius:${px(radii.md)};border:1px solid ${tint(colors.white, 18)};background:${tint(colors.white, 10)};color:${tint(colors.white, 75)};font:inherit;font-size:${fs(2)};cursor:pointer;text-align:left;transition:transform .26s ease,opacity .26s ease;}
.sh-search:hover{background:${tint(colors.white, 16)};}
.sh-search[data-hidden='true']{transform:translateY(-120%);opacity:0;pointer-events:none;}
.sh-kbd{margin-left:auto;font-size:${fs(1)};border:1px solid ${tint(colors.white, 25)};border-radius:${px(radii.xs)};padding:0 ${s(1)};}
.sh-savebar{position:absolute;inset:0;margin:0 auto;max-width:580px;width:100%;display:flex;align-items:center;gap:${s(3)};padding:0 ${s(2)} 0 ${s(3)};border-radius:${px(radii.md)};background:${tint(colors.white, 10)};color:${colors.white};transition:transform .26s ease,opacity .26s ease;transform:translateY(120%);opacity:0;pointer-events:none;}
.sh-savebar[data-shown='true']{transform:none;opacity:1;pointer-events:auto;}
.sh-savebar-text{font-weight:${fontWeights.semibold};flex:1;display:flex;align-items:center;gap:${s(2)};}
.sh-right{display:flex;align-items:center;gap:${s(2)};flex:none;}
.sh-dark-btn{display:inline-flex;align-items:center;justify-content:center;gap:${s(2)};height:36px;min-width:36px;padding:0 ${s(2)};border-radius:${px(radii.md)};border:1px solid transparent;background:transparent;color:${colors.white};font:inherit;font-size:${fs(2)};font-weight:${fontWeights.semibold};cursor:pointer;position:relative;}
.sh-dark-btn:hover{background:${tint(colors.white, 12)};}
.sh-dark-btn:focus-visible,.sh-light-btn:focus-visible,.sh-nav-row:focus-visible,.sh-tab:focus-visible{outline:2px solid ${colors.info};outline-offset:2px;}
.sh-light-btn{display:inline-flex;align-items:center;justify-content:center;gap:${s(1)};height:40px;min-width:40px;padding:0 ${s(2)};border-radius:${px(radii.md)};border:0;background:transparent;color:${colors.text};font:inherit;font-size:${fs(2)};font-weight:${fontWeights.semibold};cursor:pointer;position:relative;}
.sh-light-btn:hover{background:${colors.background};}
.sh-count{position:absolute;top:2px;right:0;min-width:18px;height:18px;padding:0 ${s(1)};border-radius:${px(radii.full)};background:${colors.error};color:${colors.white};font-size:${fs(0)};font-weight:${fontWeights.bold};display:inline-flex;align-items:center;justify-content:center;line-height:1;}
.sh-avatar{width:28px;height:28px;border-radius:${px(radii.sm)};background:${colors.primary};color:${colors.text};display:inline-flex;align-items:center;justify-content:center;font-weight:${fontWeights.bold};font-size:${fs(1)};overflow:hidden;flex:none;}
.sh-avatar img{width:100%;height:100%;object-fit:cover;}

.sh-toggle{display:inline-flex;align-items:center;gap:${s(2)};height:36px;padding:0 ${s(2)};border-radius:${px(radii.full)};border:1px solid ${tint(colors.white, 18)};background:transparent;color:inherit;font:inherit;font-size:${fs(1)};font-weight:${fontWeights.semibold};cursor:pointer;position:relative;}
.sh-toggle[data-tone='light']{border-color:${colors.border};}
.sh-toggle[data-state='nosignal']{color:${NO_SIGNAL_RED};}
.sh-track{width:32px;height:18px;border-radius:${px(radii.full)};background:${tint(colors.white, 25)};position:relative;flex:none;transition:background .18s;}
.sh-toggle[data-tone='light'] .sh-track{background:${colors.border};}
.sh-toggle[aria-checked='true'] .sh-track{background:${colors.warning};}
.sh-thumb{position:absolute;top:2px;left:2px;width:14px;height:14px;border-radius:${px(radii.full)};background:${colors.white};transition:transform .18s ease;}
.sh-toggle[aria-checked='true'] .sh-thumb{transform:translateX(14px);}

.sh-side{width:240px;flex:none;display:flex;flex-direction:column;background:${TOP_BAR_BG};color:${tint(colors.white, 80)};overflow:hidden;}
.sh-side-scroll{flex:1;overflow:auto;padding:${s(2)} ${s(2)} ${s(4)};}
.sh-side-title{font-size:${fs(0)};letter-spacing:.08em;font-weight:${fontWeights.bold};color:${tint(colors.white, 70)};padding:${s(4)} ${s(3)} ${s(1)};}
.sh-nav-row{display:flex;align-items:center;gap:${s(3)};width:100%;height:36px;padding:0 ${s(3)};border-radius:${px(radii.md)};border:0;background:transparent;color:inherit;font:inherit;font-size:${fs(2)};cursor:pointer;text-align:left;text-decoration:none;}
.sh-nav-row:hover{background:${tint(colors.white, 8)};}
.sh-nav-row[data-highlighted='true']{color:${colors.white};font-weight:${fontWeights.bold};}
.sh-nav-row[data-selected='true']{background:${colors.white};color:${colors.text};}
.sh-subs{position:relative;padding-left:${s(7)};}
.sh-sub{height:32px;font-size:${fs(1)};padding-left:${s(3)};}
.sh-rail{position:absolute;left:21px;top:0;width:10px;border-left:1.5px solid ${tint(colors.white, 30)};border-bottom:1.5px solid ${tint(colors.white, 30)};border-bottom-left-radius:${px(radii.sm)};}
.sh-rail::after{content:'';position:absolute;right:-3px;bottom:-4.5px;border:4px solid transparent;border-left:6px solid ${tint(colors.white, 30)};}
.sh-side-foot{border-top:1px solid ${tint(colors.white, 10)};padding:${s(2)};display:flex;flex-direction:column;gap:${s(1)};}
.sh-user{display:flex;align-items:center;gap:${s(3)};padding:${s(2)} ${s(3)};border-radius:${px(radii.md)};border:0;background:transparent;color:${colors.white};font:inherit;font-size:${fs(2)};cursor:pointer;text-align:left;}
.sh-user:hover{background:${tint(colors.white, 8)};}

.sh-menu{position:absolute;top:calc(100% + ${s(1)});right:0;min-width:240px;background:${colors.surface};color:${colors.text};border:1px solid ${colors.border};border-radius:${px(radii.md)};box-shadow:0 12px 32px ${tint(colors.black, 20)};padding:${s(2)};z-index:40;}
.sh-menu-head{padding:${s(2)} ${s(3)};border-bottom:1px solid ${colors.border};margin-bottom:${s(1)};}
.sh-menu-item{display:flex;align-items:center;gap:${s(2)};width:100%;padding:${s(2)} ${s(3)};border:0;background:transparent;border-radius:${px(radii.sm)};font:inherit;font-size:${fs(2)};color:${colors.errorText};cursor:pointer;text-align:left;}
.sh-menu-item:hover{background:${colors.background};}

.sh-palette-overlay{position:fixed;inset:0;background:${tint(colors.black, 45)};z-index:60;display:flex;justify-content:center;align-items:flex-start;padding:10vh ${s(4)} 0;}
.sh-palette{width:100%;max-width:640px;background:${colors.surface};border-radius:${px(radii.lg)};box-shadow:0 24px 64px ${tint(colors.black, 30)};overflow:hidden;display:flex;flex-direction:column;max-height:70vh;font-family:${fontFamily};}
.sh-palette-input{display:flex;align-items:center;gap:${s(3)};padding:${s(3)} ${s(4)};border-bottom:1px solid ${colors.border};color:${colors.textSubdued};}
.sh-palette-input input{flex:1;border:0;outline:0;font:inherit;font-size:${fs(3)};color:${colors.text};background:transparent;}
.sh-palette-list{overflow:auto;padding:${s(2)};}
.sh-palette-section{font-size:${fs(0)};letter-spacing:.08em;font-weight:${fontWeights.bold};color:${colors.textSubdued};padding:${s(2)} ${s(3)} ${s(1)};text-transform:uppercase;}
.sh-palette-row{display:flex;flex-direction:column;gap:0;width:100%;padding:${s(2)} ${s(3)};border:0;border-radius:${px(radii.sm)};background:transparent;font:inherit;text-align:left;cursor:pointer;color:${colors.text};}
.sh-palette-row[aria-selected='true']{background:${tint(colors.primary, 18)};}
.sh-palette-row-title{font-weight:${fontWeights.semibold};font-size:${fs(2)};}
.sh-palette-row-detail{font-size:${fs(1)};color:${colors.textSubdued};}
.sh-palette-empty{padding:${s(6)};text-align:center;color:${colors.textSubdued};}
.sh-palette-foot{display:flex;gap:${s(4)};padding:${s(2)} ${s(4)};border-top:1px solid ${colors.border};font-size:${fs(1)};color:${colors.textSubdued};}
.sh-palette-foot kbd{font:inherit;font-weight:${fontWeights.semibold};border:1px solid ${colors.border};border-radius:${px(radii.xs)};padding:0 ${s(1)};margin-right:${s(1)};color:${colors.text};}

.sh-mtop{height:${px(TOP_BAR_HEIGHT)};flex:none;display:flex;align-items:center;gap:${s(1)};padding:0 ${s(2)};background:${colors.surface};border-bottom:1px solid ${colors.border};}
.sh-mtop-title{flex:1;font-weight:${fontWeights.bold};font-size:${fs(3)};min-width:0;overflow:hidden;text-overflow:ellipsis;white-space:nowrap;}
.sh-mtop-unsaved{flex:1;display:flex;align-items:center;gap:${s(2)};font-weight:${fontWeights.semibold};font-size:${fs(2)};}
.sh-mcontent{flex:1;min-height:0;overflow:auto;background:${colors.background};}
.sh-mbody,.sh-mcontent-inner{display:contents;}
.sh-tabbar{flex:none;display:flex;align-items:stretch;background:${colors.surface};border-top:1px solid ${colors.border};}
.sh-tab{flex:1;display:flex;flex-direction:column;align-items:center;justify-content:center;gap:${s(0)};border:0;background:transparent;font:inherit;font-size:${fs(0)};font-weight:${fontWeights.semibold};color:${colors.textSubdued};cursor:pointer;height:${px(TAB_BAR_HEIGHT)};}
.sh-tab[aria-current='page']{color:${colors.text};}
.sh-tab[aria-current='page'] svg{color:${colors.successText};}
.sh-drawer-overlay{position:fixed;inset:0;background:${tint(colors.black, 40)};z-index:55;}
.sh-drawer{position:fixed;top:0;bottom:0;left:0;width:min(280px,80vw);background:${colors.surface};z-index:56;display:flex;flex-direction:column;box-shadow:0 0 32px ${tint(colors.black, 25)};animation:sh-slide .22s ease-out;}
@keyframes sh-slide{from{transform:translateX(-100%);}}
.sh-drawer-head{display:flex;align-items:center;justify-content:space-between;padding:${s(3)} ${s(4)};border-bottom:1px solid ${colors.border};font-weight:${fontWeights.bold};}
.sh-drawer-link{display:flex;align-items:center;gap:${s(3)};width:100%;padding:${s(3)} ${s(4)};border:0;background:transparent;font:inherit;font-size:${fs(2)};text-align:left;cursor:pointer;color:${colors.text};}
.sh-drawer-link[aria-current='page']{font-weight:${fontWeights.bold};background:${tint(colors.primary, 14)};}
.sh-sheet-title{font-size:${fs(0)};letter-spacing:.08em;font-weight:${fontWeights.bold};color:${colors.textSubdued};padding:${s(3)} ${s(1)} ${s(1)};}
.sh-msearch{position:fixed;inset:0;background:${colors.surface};z-index:60;display:flex;flex-direction:column;}
@media (prefers-reduced-motion: reduce){.sh-search,.sh-savebar,.sh-thumb,.sh-track,.sh-drawer{transition:none !important;animation:none !important;}}
`;
}

export function ensureShellStyles(): void {
  ensureStyleSheet('tendora-shell', css);
}
