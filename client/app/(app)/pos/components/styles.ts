// The till's stylesheet, written from the design tokens. Kiosk colours arrive as CSS variables on
// the till's root, so one sheet paints both the shop's own look and the storefront's.
import {
  colors,
  ensureStyleSheet,
  fontFamily,
  fontSizes,
  fontWeights,
  radii,
  space,
} from '../../../../components';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

export const CART_PANEL_WIDTH = 340;
export const GRID_MARGIN = space[3];
export const GRID_GAP = space[3];
const RAIL = '#111827';

export function ensureTillStyles(): void {
  ensureStyleSheet(
    'td-pos',
    () => `
.pos-root{position:fixed;inset:0;display:flex;background:${colors.background};font-family:${fontFamily};color:${colors.text};z-index:10;animation:pos-up .3s ease-out;--pos-frame:${colors.text};--pos-on-frame:${colors.white};--pos-on-frame-faded:rgba(255,255,255,0.75);--pos-overlay:rgba(255,255,255,0.1);--pos-soft:${colors.background};--pos-soft-text:${colors.textSubdued};}
.pos-root[data-leaving='true']{animation:pos-down .3s ease-in forwards;}
.pos-root[data-layout='narrow'],.pos-root[data-kiosk='true']{flex-direction:column;}
@keyframes pos-up{from{transform:translateY(100%);}to{transform:none;}}
@keyframes pos-down{from{transform:none;}to{transform:translateY(100%);}}
.pos-root button{font-family:inherit;}
.pos-main{flex:1;min-width:0;min-height:0;display:flex;}
.pos-content{flex:1;min-width:0;display:flex;flex-direction:column;min-height:0;}
.pos-alert{position:fixed;top:${s(2)};left:50%;transform:translateX(-50%);z-index:40;display:flex;align-items:center;gap:${s(3)};max-width:calc(100vw - ${s(8)});padding:${s(2)} ${s(4)};border-radius:${px(radii.md)};background:#fff5d6;color:#5c4300;font-weight:${fontWeights.semibold};box-shadow:0 8px 24px rgba(0,0,0,0.15);}
.pos-alert button{flex:none;border:1px solid #5c4300;border-radius:${px(radii.md)};background:transparent;color:#5c4300;font:inherit;padding:${s(1)} ${s(3)};cursor:pointer;}
.pos-rail{width:88px;flex:none;background:${RAIL};display:flex;flex-direction:column;align-items:center;padding:${s(3)} 0;gap:${s(1)};}
.pos-rail-spacer{flex:1;}
.pos-nav{position:relative;display:flex;flex-direction:column;align-items:center;gap:${s(0)};width:72px;padding:${s(2)} 0;border:0;border-radius:${px(radii.md)};background:transparent;color:rgba(255,255,255,0.7);font-size:${fs(1)};font-weight:${fontWeights.semibold};cursor:pointer;}
.pos-nav[aria-current='page']{background:rgba(255,255,255,0.12);color:${colors.white};}
.pos-nav:hover{color:${colors.white};}
.pos-nav-icon{font-size:${fs(5)};line-height:1;}
.pos-nav-badge{position:absolute;top:${s(0)};right:${s(2)};min-width:20px;padding:0 ${s(1)};border-radius:${px(radii.full)};background:${colors.primary};color:${colors.text};font-size:${fs(0)};font-weight:${fontWeights.bold};line-height:18px;}
.pos-dot{display:inline-block;width:10px;height:10px;border-radius:${px(radii.full)};}
.pos-bottom{display:flex;justify-content:space-around;background:${RAIL};padding:${s(1)} ${s(1)};flex:none;}
.pos-bottom .pos-nav{width:auto;flex:1;}
.pos-bottom .pos-dot{position:absolute;top:${s(1)};right:30%;}
.pos-kiosk-header{display:flex;align-items:center;gap:${s(3)};padding:${s(3)} ${s(5)};background:var(--pos-frame);color:var(--pos-on-frame);flex:none;}
.pos-kiosk-logo{width:44px;height:44px;border-radius:${px(radii.md)};object-fit:cover;background:var(--pos-overlay);display:flex;align-items:center;justify-content:center;font-size:${fs(5)};}
.pos-kiosk-name{font-size:${fs(5)};font-weight:${fontWeights.bold};margin:0;}
.pos-kiosk-hint{font-size:${fs(2)};color:var(--pos-on-frame-faded);margin:0;}
.pos-kiosk-lock{margin-left:auto;position:relative;display:flex;align-items:center;gap:${s(2)};border:0;border-radius:${px(radii.full)};padding:${s(2)} ${s(4)};background:var(--pos-overlay);color:var(--pos-on-frame);font-weight:${fontWeights.semibold};cursor:pointer;}
.pos-toolbar{display:flex;flex-direction:column;gap:${s(2)};padding:${s(3)} ${s(3)} 0;}
.pos-search{width:100%;box-sizing:border-box;height:44px;border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:0 ${s(3)};font:inherit;font-size:${fs(3)};background:${colors.surface};}
.pos-chips{display:flex;gap:${s(2)};overflow-x:auto;padding-bottom:${s(1)};scrollbar-width:none;}
.pos-chip{flex:none;border:1px solid ${colors.border};background:${colors.surface};border-radius:${px(radii.full)};padding:${s(1)} ${s(3)};font-size:${fs(2)};font-weight:${fontWeights.semibold};cursor:pointer;color:${colors.text};}
.pos-chip[aria-pressed='true'],.pos-chip[aria-checked='true']{background:var(--pos-frame, ${colors.text});border-color:var(--pos-frame, ${colors.text});color:var(--pos-on-frame, ${colors.white});}
.pos-chip[data-out='true']{color:${colors.textSubdued};text-decoration:line-through;}
.pos-grid-wrap{flex:1;overflow-y:auto;padding:${s(3)};}
.pos-grid{display:grid;gap:${px(GRID_GAP)};align-content:start;}
.pos-card{display:flex;flex-direction:column;text-align:left;border:1px solid ${colors.border};border-radius:${px(radii.lg)};background:${colors.surface};padding:0;overflow:hidden;cursor:pointer;position:relative;color:${colors.text};}
.pos-card:hover{box-shadow:0 2px 8px rgba(0,0,0,0.08);}
.pos-card-img{width:100%;aspect-ratio:1/1;object-fit:cover;background:${colors.background};display:flex;align-items:center;justify-content:center;font-size:${fs(7)};color:${colors.textSubdued};}
.pos-card-body{padding:${s(2)} ${s(3)} ${s(3)};display:flex;flex-direction:column;gap:${s(0)};}
.pos-card-title{font-size:${fs(2)};font-weight:${fontWeights.semibold};display:-webkit-box;-webkit-line-clamp:2;-webkit-box-orient:vertical;overflow:hidden;min-height:2.6em;line-height:1.3;}
.pos-card-price{font-size:${fs(3)};font-weight:${fontWeights.bold};}
.pos-card-meta{font-size:${fs(1)};color:${colors.textSubdued};}
.pos-stock{position:absolute;top:${s(2)};right:${s(2)};border-radius:${px(radii.full)};padding:0 ${s(2)};font-size:${fs(1)};font-weight:${fontWeights.bold};background:${colors.warningText};color:${colors.white};}
.pos-stock[data-out='true']{background:${colors.errorText};}
.pos-cart{width:${px(CART_PANEL_WIDTH)};flex:none;display:flex;flex-direction:column;background:${colors.surface};border-left:1px solid ${colors.border};animation:pos-in .2s ease-out;min-height:0;}
.pos-cart[data-full='true']{width:auto;border:0;animation:none;flex:1;}
@keyframes pos-in{from{transform:translateX(100%);}to{transform:none;}}
.pos-cart-head{display:flex;align-items:center;justify-content:space-between;padding:${s(3)} ${s(4)};border-bottom:1px solid ${colors.border};}
.pos-cart-title{font-size:${fs(4)};font-weight:${fontWeights.bold};margin:0;}
.pos-link{border:0;background:none;color:${colors.infoText};font-weight:${fontWeights.semibold};cursor:pointer;padding:${s(1)};font-size:${fs(2)};}
.pos-lines{flex:1;overflow-y:auto;list-style:none;margin:0;padding:0;min-height:60px;}
.pos-line{display:flex;align-items:center;gap:${s(3)};padding:${s(2)} ${s(4)};border-bottom:1px solid ${colors.border};cursor:pointer;width:100%;background:none;border-left:0;border-right:0;border-top:0;text-align:left;color:${colors.text};}
.pos-line[data-leaving='true']{animation:pos-out .18s ease-in forwards;}
@keyframes pos-out{to{opacity:0;transform:translateX(40px);}}
.pos-line-img{width:40px;height:40px;border-radius:${px(radii.sm)};object-fit:cover;background:${colors.background};flex:none;display:flex;align-items:center;justify-content:center;}
.pos-line-main{flex:1;min-width:0;}
.pos-cart-sheet{position:fixed;inset:0;z-index:40;display:flex;background:${colors.surface};animation:pos-up .2s ease-out;}
.pos-line-title{display:block;font-weight:${fontWeights.semibold};font-size:${fs(2)};white-space:nowrap;overflow:hidden;text-overflow:ellipsis;}
.pos-line-meta{display:block;font-size:${fs(1)};color:${colors.textSubdued};}
.pos-line-total{font-weight:${fontWeights.bold};font-size:${fs(2)};}
.pos-empty-cart{padding:${s(7)} ${s(4)};text-align:center;color:${colors.textSubdued};}
.pos-cart-foot{padding:${s(3)} ${s(4)};border-top:1px solid ${colors.border};display:flex;flex-direction:column;gap:${s(2)};}
.pos-row{display:flex;justify-content:space-between;align-items:center;gap:${s(2)};font-size:${fs(2)};}
.pos-row[data-strong='true']{font-size:${fs(5)};font-weight:${fontWeights.extrabold};}
.pos-muted{color:${colors.textSubdued};font-size:${fs(1)};}
.pos-field-label{font-size:${fs(0)};font-weight:${fontWeights.bold};letter-spacing:.06em;color:${colors.textSubdued};}
.pos-input{height:36px;border:1px solid ${colors.border};border-radius:${px(radii.sm)};padding:0 ${s(2)};font:inherit;width:100%;box-sizing:border-box;}
.pos-toggle{display:inline-flex;border:1px solid ${colors.border};border-radius:${px(radii.sm)};overflow:hidden;}
.pos-toggle button{border:0;background:${colors.surface};padding:0 ${s(3)};height:34px;cursor:pointer;font-weight:${fontWeights.semibold};}
.pos-toggle button[aria-pressed='true']{background:${colors.text};color:${colors.white};}
.pos-customer{display:flex;align-items:center;gap:${s(2)};padding:${s(2)} ${s(3)};border:1px solid ${colors.border};border-radius:${px(radii.md)};background:${colors.surface};cursor:pointer;width:100%;text-align:left;font-size:${fs(2)};color:${colors.text};}
.pos-charge{height:56px;border:0;border-radius:${px(radii.lg)};background:var(--pos-frame);color:var(--pos-on-frame);font-size:${fs(4)};font-weight:${fontWeights.extrabold};cursor:pointer;white-space:pre;}
.pos-root:not([data-kiosk='true']) .pos-charge{background:${colors.primary};color:${colors.text};}
.pos-charge:disabled{opacity:.45;cursor:not-allowed;}
.pos-floating{display:flex;align-items:center;gap:${s(3)};margin:${s(2)} ${s(3)};padding:${s(2)} ${s(3)};border-radius:${px(radii.lg)};background:${RAIL};color:${colors.white};flex:none;}
.pos-root[data-kiosk='true'] .pos-floating{background:var(--pos-frame);color:var(--pos-on-frame);}
.pos-floating .pos-floating-text{flex:1;font-weight:${fontWeights.bold};}
.pos-floating button{border:0;border-radius:${px(radii.md)};padding:${s(2)} ${s(3)};font-weight:${fontWeights.bold};cursor:pointer;background:rgba(255,255,255,0.15);color:inherit;}
.pos-floating button[data-pay='true']{background:${colors.primary};color:${colors.text};}
.pos-toast{position:fixed;left:50%;top:${s(5)};transform:translateX(-50%);z-index:60;display:flex;flex-direction:column;align-items:center;gap:${s(0)};padding:${s(2)} ${s(5)};border-radius:${px(radii.lg)};background:${colors.text};color:${colors.white};box-shadow:0 6px 20px rgba(0,0,0,0.2);min-width:200px;}
.pos-toast[data-kind='miss']{background:${colors.error};}
.pos-toast-title{font-weight:${fontWeights.bold};font-size:${fs(3)};}
.pos-toast-sub{font-size:${fs(1)};opacity:.85;}
.pos-tab{flex:1;overflow-y:auto;padding:${s(4)};display:flex;flex-direction:column;gap:${s(3)};min-height:0;}
.pos-tab>*{flex:none;}
.pos-strip{display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:${s(2)};}
.pos-strip div{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};padding:${s(2)} ${s(3)};}
.pos-strip dt{font-size:${fs(1)};color:${colors.textSubdued};}
.pos-strip dd{margin:0;font-size:${fs(4)};font-weight:${fontWeights.bold};}
.pos-list{list-style:none;margin:0;padding:0;background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};overflow:hidden;}
.pos-list-head{font-size:${fs(1)};font-weight:${fontWeights.bold};color:${colors.textSubdued};padding:${s(2)} ${s(3)};background:${colors.background};display:flex;justify-content:space-between;}
.pos-item{display:flex;align-items:center;gap:${s(3)};padding:${s(2)} ${s(3)};border:0;border-top:1px solid ${colors.border};width:100%;background:none;text-align:left;cursor:pointer;font-size:${fs(2)};color:${colors.text};}
.pos-item[aria-pressed='true']{background:color-mix(in srgb, ${colors.primary} 14%, transparent);}
.pos-avatar{width:32px;height:32px;border-radius:${px(radii.full)};background:${colors.background};display:flex;align-items:center;justify-content:center;font-weight:${fontWeights.bold};flex:none;}
.pos-pill{display:inline-block;border-radius:${px(radii.full)};padding:0 ${s(2)};font-size:${fs(0)};font-weight:${fontWeights.bold};background:color-mix(in srgb, ${colors.warning} 18%, transparent);color:${colors.warningText};}
.pos-pill[data-tone='success']{background:color-mix(in srgb, ${colors.success} 14%, transparent);color:${colors.successText};}
.pos-sync-empty{display:flex;flex-direction:column;align-items:center;gap:${s(3)};padding:${s(8)} ${s(4)};text-align:center;color:${colors.textSubdued};}
.pos-sync-empty-icon{font-size:${fs(8)};}
.pos-error{color:${colors.errorText};font-size:${fs(2)};text-align:center;margin:0;}
.pos-dialog-stack{display:flex;flex-direction:column;gap:${s(3)};}
.pos-detail dl{display:grid;grid-template-columns:auto 1fr;gap:${s(1)} ${s(3)};margin:0;}
.pos-detail dt{color:${colors.textSubdued};}
.pos-detail dd{margin:0;text-align:right;}
.pos-shift-figures{display:grid;grid-template-columns:auto 1fr;gap:${s(1)} ${s(3)};margin:0;}
.pos-shift-figures dt{color:${colors.textSubdued};}
.pos-shift-figures dd{margin:0;text-align:right;}
.pos-count-grid{display:grid;grid-template-columns:repeat(3,minmax(0,1fr));gap:${s(2)};}
.pos-return-line{display:grid;grid-template-columns:1fr auto;align-items:center;gap:${s(2)};padding:${s(2)} 0;border-bottom:1px solid ${colors.border};}
.pos-detail h3{font-size:${fs(1)};text-transform:uppercase;letter-spacing:.06em;color:${colors.textSubdued};margin:${s(3)} 0 ${s(1)};}
.pos-filters{display:flex;gap:${s(2)};flex-wrap:wrap;align-items:center;}
.pos-chip,.pos-link,.pos-floating button{min-height:44px;min-width:44px;}
.pos-close{font-size:${fs(6)};line-height:1;color:${colors.text};}
.pos-input{height:44px;}
.pos-toggle button{height:42px;min-width:44px;}
.pos-kiosk-lock{min-height:44px;}
.pos-help{display:grid;gap:${s(2)};margin:0;}
.pos-help div{display:flex;justify-content:space-between;gap:${s(4)};align-items:baseline;}
.pos-help dd{margin:0;color:${colors.textSubdued};text-align:right;}
.pos-help kbd{font-family:inherit;font-weight:${fontWeights.bold};background:${colors.background};border:1px solid ${colors.border};border-radius:${px(radii.xs)};padding:${s(0)} ${s(2)};}
`,
  );
}
