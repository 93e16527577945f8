import { ensureStyleSheet } from '../theme/styles';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

// The frame of the sign-in screens at the three layout classes: a brand panel beside the form on desktop
// widths, a card on tablet widths, the bare form with a progress bar on phones.
function authCss(): string {
  const px = (n: number | undefined) => `${n ?? 0}px`;
  return `
.auth-shell{min-height:100vh;display:flex;background:${colors.surface};}
.auth-brand{display:none;}
.auth-main{flex:1;display:flex;flex-direction:column;min-width:0;}
.auth-top{display:flex;align-items:center;gap:${px(space[3])};padding:${px(space[4])} ${px(space[5])};min-height:72px;}
.auth-top-spacer{flex:1;}
.auth-progress{padding:0 ${px(space[5])};}
.auth-body{flex:1;display:flex;flex-direction:column;align-items:center;padding:${px(space[4])} ${px(space[5])} ${px(space[9])};}
.auth-card{width:100%;max-width:440px;display:flex;flex-direction:column;gap:${px(space[6])};}
.auth-head{display:flex;flex-direction:column;gap:${px(space[2])};}
.auth-form{display:flex;flex-direction:column;gap:${px(space[5])};}
.auth-actions{display:flex;flex-direction:column;gap:${px(space[3])};}
.auth-row{display:grid;grid-template-columns:1fr 1fr;gap:${px(space[3])};}
.auth-links{display:flex;flex-wrap:wrap;justify-content:center;gap:${px(space[1])};font-size:${px(fontSizes[2])};color:${colors.textSubdued};}
.auth-center{text-align:center;}
.auth-advanced{border-top:1px solid ${colors.border};padding-top:${px(space[4])};font-size:${px(fontSizes[2])};}
.auth-advanced>summary{cursor:pointer;color:${colors.textSubdued};width:max-content;border-radius:${px(radii.sm)};}
.auth-advanced[open]>summary{margin-bottom:${px(space[4])};}
.auth-meta{font-size:${px(fontSizes[2])};color:${colors.textSubdued};}
.auth-meta strong{color:${colors.text};}
.auth-checklist{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:1fr 1fr;gap:${px(space[1])} ${px(space[3])};font-size:${px(fontSizes[1])};color:${colors.textSubdued};}
.auth-checklist li[data-met='true']{color:${colors.successText};}
.auth-wordmark{display:inline-flex;align-items:center;gap:${px(space[2])};font-weight:${fontWeights.extrabold};font-size:${px(fontSizes[5])};letter-spacing:-.02em;color:inherit;}
.auth-wordmark-mark{width:28px;height:28px;border-radius:${px(radii.md)};background:${colors.primary};color:${colors.black};display:inline-flex;align-items:center;justify-content:center;font-size:${px(fontSizes[3])};}
.auth-brand-head{display:flex;flex-direction:column;gap:${px(space[6])};}
.auth-brand-title{margin:0;font-size:${px(fontSizes[8])};line-height:1.1;font-weight:${fontWeights.extrabold};letter-spacing:-.02em;}
.auth-brand-title span{color:${colors.primaryText};}
.auth-brand-points{list-style:none;margin:0;padding:0;display:flex;flex-direction:column;gap:${px(space[4])};font-size:${px(fontSizes[3])};color:color-mix(in srgb, ${colors.white} 80%, transparent);}
.auth-brand-points li{display:flex;gap:${px(space[3])};align-items:center;}
.auth-brand-points li::before{content:'';width:8px;height:8px;border-radius:${px(radii.full)};background:${colors.primary};flex:none;}
.auth-brand-foot{font-size:${px(fontSizes[1])};color:color-mix(in srgb, ${colors.white} 55%, transparent);}
.auth-country-list{max-height:280px;overflow:auto;border:1px solid ${colors.border};border-radius:${px(radii.md)};margin:0;padding:${px(space[1])};list-style:none;}
.auth-country{display:flex;align-items:center;gap:${px(space[3])};padding:${px(space[2])} ${px(space[3])};border-radius:${px(radii.sm)};cursor:pointer;font-size:${px(fontSizes[2])};}
.auth-country[aria-selected='true']{background:color-mix(in srgb, ${colors.primary} 18%, transparent);font-weight:${fontWeights.semibold};}
.auth-country[data-active='true']{outline:2px solid ${colors.info};outline-offset:-2px;}
.auth-country:hover{background:${colors.background};}
.auth-flag{width:24px;height:16px;border-radius:2px;flex:none;box-shadow:0 0 0 1px ${colors.border};overflow:hidden;}
.auth-status{display:flex;flex-direction:column;align-items:center;gap:${px(space[4])};text-align:center;padding:${px(space[7])} 0;}
.auth-status-icon{width:64px;height:64px;border-radius:${px(radii.full)};display:flex;align-items:center;justify-content:center;font-size:${px(fontSizes[7])};font-weight:${fontWeights.bold};background:color-mix(in srgb, ${colors.primary} 20%, transparent);}
.auth-status-icon[data-tone='critical']{background:color-mix(in srgb, ${colors.error} 12%, transparent);color:${colors.errorText};}
.auth-store-logo{width:56px;height:56px;border-radius:${px(radii.lg)};object-fit:cover;border:1px solid ${colors.border};}
@media (min-width:768px){
  .auth-shell{background:${colors.background};}
  .auth-body{justify-content:flex-start;padding-top:${px(space[7])};}
  .auth-card{max-width:520px;background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.xxl)};padding:${px(space[8])};}
}
@media (min-width:1024px){
  .auth-shell{background:${colors.surface};}
  .auth-brand{display:flex;flex-direction:column;justify-content:space-between;width:44%;max-width:600px;background:${colors.black};color:${colors.white};padding:${px(space[9])};}
  .auth-top .auth-wordmark,.auth-progress{display:none;}
  .auth-body{justify-content:center;padding-top:0;}
  .auth-card{max-width:440px;background:transparent;border:0;padding:0;}
}
@media (max-width:420px){.auth-row{grid-template-columns:1fr;}.auth-checklist{grid-template-columns:1fr;}}
`;
}

export function ensureAuthStyles(): void {
  ensureStyleSheet('tendora-auth', authCss);
}
