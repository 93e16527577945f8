// The component stylesheet, written from the tokens so that colours and sizes have one source.
// It is injected once into the document head the first time a component module loads.

import { colors, fontFamily, fontSizes, fontWeights, radii, space } from './tokens';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);
const tint = (color: string, pct: number) => `color-mix(in srgb, ${color} ${pct}%, transparent)`;

const tones = {
  neutral: colors.textSubdued,
  success: colors.success,
  warning: colors.warning,
  critical: colors.error,
  info: colors.info,
  primary: colors.primary,
} as const;

export type Tone = keyof typeof tones;

/** Text in each tone: dark enough for 4.5:1 on the tone's own tint. */
const toneText: Record<Tone, string> = {
  neutral: colors.text,
  success: colors.successText,
  warning: colors.warningText,
  critical: colors.errorText,
  info: colors.infoText,
  primary: colors.text,
};

function cssVariables(): string {
  const lines: string[] = [];
  for (const [name, value] of Object.entries(colors)) lines.push(`--td-color-${name}: ${value};`);
  space.forEach((v, i) => lines.push(`--td-space-${i}: ${px(v)};`));
  for (const [name, value] of Object.entries(radii)) lines.push(`--td-radius-${name}: ${px(value)};`);
  fontSizes.forEach((v, i) => lines.push(`--td-font-size-${i}: ${px(v)};`));
  lines.push(`--td-font-family: ${fontFamily};`);
  return `:root{${lines.join('')}}`;
}

function toneRules(): string {
  return Object.entries(tones)
    .map(
      ([tone, color]) => `
.td-badge[data-tone='${tone}']{background:${tint(color, 14)};color:${toneText[tone as Tone]};}
.td-badge[data-tone='${tone}'] .td-badge-dot{background:${color};}
.td-notice[data-tone='${tone}']{background:${tint(color, 10)};border-color:${tint(color, 45)};}
.td-notice[data-tone='${tone}'] .td-notice-bar{background:${color};}
.td-toast[data-tone='${tone}']{border-left-color:${color};}`,
    )
    .join('');
}

export function componentCss(): string {
  const focus = `outline:2px solid ${colors.info};outline-offset:2px;`;
  return `${cssVariables()}
html,body{margin:0;}
.td-root,.td-root *{box-sizing:border-box;}
.td-root button,.td-root input,.td-root textarea,.td-root select{font-family:inherit;}
.td-root{font-family:${fontFamily};color:${colors.text};background:${colors.background};font-size:${fs(2)};line-height:1.5;-webkit-font-smoothing:antialiased;}
.td-visually-hidden{position:absolute;width:1px;height:1px;padding:0;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0;}

.td-text{margin:0;font-family:${fontFamily};}
.td-text[data-variant='body']{font-size:${fs(2)};}
.td-text[data-variant='bodyLg']{font-size:${fs(3)};}
.td-text[data-variant='caption']{font-size:${fs(1)};}
.td-text[data-variant='micro']{font-size:${fs(0)};text-transform:uppercase;letter-spacing:.06em;font-weight:${fontWeights.semibold};}
.td-text[data-variant='subdued']{font-size:${fs(2)};color:${colors.textSubdued};}
.td-text[data-tone='critical']{color:${colors.errorText};}
.td-text[data-tone='success']{color:${colors.successText};}
.td-text[data-tone='subdued']{color:${colors.textSubdued};}
.td-heading{margin:0;font-family:${fontFamily};font-weight:${fontWeights.bold};letter-spacing:-.01em;line-height:1.2;}
.td-heading[data-size='display']{font-size:${fs(8)};font-weight:${fontWeights.extrabold};}
.td-heading[data-size='xl']{font-size:${fs(7)};font-weight:${fontWeights.extrabold};}
.td-heading[data-size='lg']{font-size:${fs(6)};}
.td-heading[data-size='md']{font-size:${fs(4)};}
.td-heading[data-size='sm']{font-size:${fs(3)};font-weight:${fontWeights.semibold};}
.td-heading-accent{display:block;color:${colors.primaryText};}

.td-btn{display:inline-flex;align-items:center;justify-content:center;gap:${s(2)};border:1px solid transparent;border-radius:${px(radii.md)};font-family:${fontFamily};font-weight:${fontWeights.semibold};font-size:${fs(2)};min-height:40px;padding:0 ${s(4)};cursor:pointer;transition:background .15s,border-color .15s,box-shadow .15s;white-space:nowrap;text-decoration:none;}
.td-btn:focus-visible{${focus}}
.td-btn:disabled,.td-btn[aria-disabled='true']{cursor:not-allowed;opacity:.5;}
.td-btn[data-size='sm']{min-height:32px;padding:0 ${s(3)};font-size:${fs(1)};border-radius:${px(radii.sm)};}
.td-btn[data-size='lg']{min-height:48px;padding:0 ${s(6)};font-size:${fs(3)};border-radius:${px(radii.lg)};}
.td-btn[data-full='true']{width:100%;}
.td-btn[data-variant='primary']{background:${colors.primary};color:${colors.text};}
.td-btn[data-variant='primary']:hover:not(:disabled){background:color-mix(in srgb, ${colors.primary} 88%, ${colors.black});}
.td-btn[data-variant='secondary']{background:${colors.surface};color:${colors.text};border-color:${colors.border};}
.td-btn[data-variant='secondary']:hover:not(:disabled){background:${colors.background};}
.td-btn[data-variant='dark']{background:${colors.text};color:${colors.white};}
.td-btn[data-variant='dark']:hover:not(:disabled){background:${colors.black};}
.td-btn[data-variant='plain']{background:transparent;color:${colors.infoText};padding:0 ${s(2)};min-height:32px;}
.td-btn[data-variant='plain']:hover:not(:disabled){text-decoration:underline;}
.td-btn[data-variant='destructive']{background:${colors.error};color:${colors.white};}
.td-btn[data-variant='destructive']:hover:not(:disabled){background:color-mix(in srgb, ${colors.error} 85%, ${colors.black});}
.td-icon-btn{display:inline-flex;align-items:center;justify-content:center;width:40px;height:40px;border-radius:${px(radii.full)};border:1px solid ${colors.border};background:${colors.surface};color:${colors.text};cursor:pointer;font-size:${fs(4)};}
.td-icon-btn:hover{background:${colors.background};}
.td-icon-btn:focus-visible{${focus}}

.td-spinner{display:inline-block;width:16px;height:16px;border-radius:${px(radii.full)};border:2px solid ${tint(colors.text, 25)};border-top-color:currentColor;animation:td-spin .7s linear infinite;flex:none;}
.td-spinner[data-size='lg']{width:32px;height:32px;border-width:3px;}
@keyframes td-spin{to{transform:rotate(360deg);}}

.td-field{display:flex;flex-direction:column;gap:${s(1)};min-width:0;}
.td-label{font-size:${fs(2)};font-weight:${fontWeights.semibold};color:${colors.text};}
.td-hint{font-size:${fs(1)};color:${colors.textSubdued};}
.td-field-error{font-size:${fs(1)};color:${colors.errorText};font-weight:${fontWeights.medium};}
.td-input-wrap{display:flex;align-items:center;background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};min-height:44px;transition:border-color .15s,box-shadow .15s;}
.td-input-wrap:focus-within{border-color:${colors.text};box-shadow:0 0 0 3px ${tint(colors.primary, 35)};}
.td-input-wrap[data-invalid='true']{border-color:${colors.error};}
.td-input-wrap[data-invalid='true']:focus-within{box-shadow:0 0 0 3px ${tint(colors.error, 20)};}
.td-input-wrap[data-disabled='true']{background:${colors.background};}
.td-input{flex:1;min-width:0;border:0;outline:0;background:transparent;font:inherit;font-size:${fs(3)};color:${colors.text};padding:${s(3)} ${s(4)};}
.td-input::placeholder{color:${colors.textSubdued};}
.td-affix{padding:0 ${s(3)};color:${colors.textSubdued};font-weight:${fontWeights.semibold};font-size:${fs(2)};white-space:nowrap;}
.td-affix[data-side='start']{border-right:1px solid ${colors.border};}
.td-affix-btn{border:0;background:transparent;color:${colors.infoText};font:inherit;font-weight:${fontWeights.semibold};font-size:${fs(1)};padding:0 ${s(4)};cursor:pointer;align-self:stretch;border-radius:${px(radii.md)};}
.td-affix-btn:focus-visible{${focus}}

.td-select-trigger{display:flex;align-items:center;justify-content:space-between;gap:${s(2)};width:100%;min-height:44px;padding:0 ${s(4)};background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};font:inherit;font-size:${fs(3)};color:${colors.text};cursor:pointer;text-align:left;}
.td-select-trigger[data-placeholder]{color:${colors.textSubdued};}
.td-select-trigger:focus-visible{border-color:${colors.text};box-shadow:0 0 0 3px ${tint(colors.primary, 35)};outline:0;}
.td-select-trigger[aria-invalid='true']{border-color:${colors.error};}
.td-popover{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.md)};box-shadow:0 12px 32px ${tint(colors.black, 14)};padding:${s(1)};z-index:60;font-family:${fontFamily};color:${colors.text};max-height:min(360px,var(--radix-select-content-available-height,360px));overflow:auto;min-width:var(--radix-select-trigger-width);}
.td-select-item{display:flex;align-items:center;gap:${s(2)};padding:${s(2)} ${s(3)};border-radius:${px(radii.sm)};font-size:${fs(2)};cursor:pointer;outline:0;user-select:none;}
.td-select-item[data-highlighted]{background:${colors.background};}
.td-select-item[data-state='checked']{font-weight:${fontWeights.semibold};}
.td-select-item[data-disabled]{opacity:.5;cursor:default;}

.td-switch{all:unset;box-sizing:border-box;width:42px;height:24px;border-radius:${px(radii.full)};background:${colors.border};position:relative;cursor:pointer;flex:none;transition:background .15s;}
.td-switch[data-state='checked']{background:${colors.success};}
.td-switch:focus-visible{${focus}}
.td-switch:disabled{opacity:.5;cursor:not-allowed;}
.td-switch-thumb{display:block;width:20px;height:20px;border-radius:${px(radii.full)};background:${colors.white};box-shadow:0 1px 3px ${tint(colors.black, 30)};transform:translateX(2px);transition:transform .15s;}
.td-switch-thumb[data-state='checked']{transform:translateX(20px);}
.td-check{all:unset;box-sizing:border-box;width:20px;height:20px;border-radius:${px(radii.xs)};border:1.5px solid ${colors.textSubdued};background:${colors.surface};display:inline-flex;align-items:center;justify-content:center;flex:none;cursor:pointer;}
.td-check[data-state='checked']{background:${colors.text};border-color:${colors.text};color:${colors.white};}
.td-check:focus-visible{${focus}}
.td-check:disabled{opacity:.5;cursor:not-allowed;}
.td-radio{all:unset;box-sizing:border-box;width:20px;height:20px;border-radius:${px(radii.full)};border:1.5px solid ${colors.textSubdued};background:${colors.surface};display:inline-flex;align-items:center;justify-content:center;flex:none;cursor:pointer;}
.td-radio[data-state='checked']{border-color:${colors.text};}
.td-radio:focus-visible{${focus}}
.td-radio-dot{width:10px;height:10px;border-radius:${px(radii.full)};background:${colors.text};}
.td-control-row{display:flex;align-items:flex-start;gap:${s(3)};cursor:pointer;}
.td-control-row[data-disabled='true']{cursor:not-allowed;opacity:.6;}
.td-control-text{display:flex;flex-direction:column;gap:${s(0)};min-width:0;}
.td-control-label{font-weight:${fontWeights.medium};font-size:${fs(2)};}
.td-control-desc{font-size:${fs(1)};color:${colors.textSubdued};overflow-wrap:anywhere;}
.td-choice-group{display:grid;gap:${s(2)};}
.td-choice-group[data-columns='2']{grid-template-columns:repeat(2,minmax(0,1fr));}
.td-choice{display:flex;align-items:center;gap:${s(3)};padding:${s(4)};border:1.5px solid ${colors.border};border-radius:${px(radii.lg)};background:${colors.surface};cursor:pointer;transition:border-color .15s,background .15s;min-height:56px;}
.td-choice:hover{border-color:${colors.textSubdued};}
.td-choice[data-checked='true']{border-color:${colors.text};background:${tint(colors.primary, 10)};}
.td-choice:focus-within{box-shadow:0 0 0 3px ${tint(colors.primary, 35)};}

.td-code{display:flex;gap:${s(2)};}
.td-code-box{width:100%;max-width:56px;aspect-ratio:1/1.15;min-width:0;text-align:center;font-family:${fontFamily};font-size:${fs(6)};font-weight:${fontWeights.bold};color:${colors.text};background:${colors.surface};border:1.5px solid ${colors.border};border-radius:${px(radii.md)};outline:0;padding:0;caret-color:${colors.primary};}
.td-code-box:focus{border-color:${colors.text};box-shadow:0 0 0 3px ${tint(colors.primary, 35)};}
.td-code-box[data-filled='true']{border-color:${colors.textSubdued};}
.td-code[data-invalid='true'] .td-code-box{border-color:${colors.error};}
.td-code-box:disabled{background:${colors.background};}

.td-overlay{position:fixed;inset:0;background:${tint(colors.black, 45)};z-index:50;animation:td-fade .15s ease-out;}
.td-dialog{position:fixed;left:50%;top:50%;transform:translate(-50%,-50%);width:min(480px,calc(100vw - ${px(space[7])}));max-height:calc(100vh - ${px(space[8])});overflow:auto;background:${colors.surface};border-radius:${px(radii.xl)};box-shadow:0 24px 64px ${tint(colors.black, 25)};padding:${s(6)};z-index:51;font-family:${fontFamily};color:${colors.text};display:flex;flex-direction:column;gap:${s(4)};animation:td-pop .18s ease-out;}
.td-dialog:focus{outline:0;}
.td-dialog-title{margin:0;font-size:${fs(5)};font-weight:${fontWeights.bold};}
.td-dialog-desc{margin:0;color:${colors.textSubdued};font-size:${fs(2)};}
.td-dialog-footer{display:flex;justify-content:flex-end;gap:${s(2)};flex-wrap:wrap;}
.td-dialog-close{position:absolute;top:${s(4)};right:${s(4)};}
.td-sheet{position:fixed;background:${colors.surface};z-index:51;font-family:${fontFamily};color:${colors.text};display:flex;flex-direction:column;box-shadow:0 0 48px ${tint(colors.black, 22)};}
.td-sheet:focus{outline:0;}
.td-sheet[data-side='bottom']{left:0;right:0;bottom:0;max-height:85vh;border-radius:${px(radii.xxl)} ${px(radii.xxl)} 0 0;animation:td-up .22s ease-out;}
.td-sheet[data-side='right']{top:0;right:0;bottom:0;width:min(420px,100vw);animation:td-left .22s ease-out;}
.td-sheet[data-side='left']{top:0;left:0;bottom:0;width:min(320px,90vw);animation:td-right .22s ease-out;}
.td-sheet-handle{width:40px;height:4px;border-radius:${px(radii.full)};background:${colors.border};margin:${s(2)} auto 0;}
.td-sheet-header{display:flex;align-items:center;justify-content:space-between;gap:${s(3)};padding:${s(4)} ${s(5)};border-bottom:1px solid ${colors.border};}
.td-sheet-body{padding:${s(5)};overflow:auto;flex:1;}
.td-sheet-footer{padding:${s(4)} ${s(5)};border-top:1px solid ${colors.border};display:flex;gap:${s(2)};justify-content:flex-end;}
@keyframes td-fade{from{opacity:0;}}
@keyframes td-pop{from{opacity:0;transform:translate(-50%,-48%) scale(.97);}}
@keyframes td-up{from{transform:translateY(100%);}}
@keyframes td-left{from{transform:translateX(100%);}}
@keyframes td-right{from{transform:translateX(-100%);}}

.td-toast-viewport{position:fixed;bottom:${s(6)};right:${s(6)};display:flex;flex-direction:column;gap:${s(2)};width:min(380px,calc(100vw - ${px(space[7])}));margin:0;padding:0;list-style:none;z-index:70;outline:0;}
.td-toast{display:flex;align-items:flex-start;gap:${s(3)};background:${colors.text};color:${colors.white};border-radius:${px(radii.md)};border-left:4px solid ${colors.primary};padding:${s(3)} ${s(4)};box-shadow:0 12px 32px ${tint(colors.black, 25)};font-family:${fontFamily};font-size:${fs(2)};animation:td-fade .2s ease-out;}
.td-toast-title{font-weight:${fontWeights.semibold};}
.td-toast-desc{opacity:.85;font-size:${fs(1)};}
.td-toast-close{margin-left:auto;background:transparent;border:0;color:inherit;cursor:pointer;font-size:${fs(3)};line-height:1;padding:0;}

.td-badge{display:inline-flex;align-items:center;gap:${s(1)};border-radius:${px(radii.xs)};padding:${s(0)} ${s(2)};font-size:${fs(1)};font-weight:${fontWeights.semibold};white-space:nowrap;line-height:1.6;}
.td-badge[data-shape='pill']{border-radius:${px(radii.full)};padding:${s(0)} ${s(3)};}
.td-badge-dot{width:6px;height:6px;border-radius:${px(radii.full)};}

.td-notice{display:flex;gap:${s(3)};border:1px solid;border-radius:${px(radii.md)};padding:${s(3)} ${s(4)};font-size:${fs(2)};color:${colors.text};overflow:hidden;position:relative;}
.td-notice-bar{position:absolute;left:0;top:0;bottom:0;width:4px;}
.td-notice-body{display:flex;flex-direction:column;gap:${s(0)};padding-left:${s(1)};}
.td-notice-title{font-weight:${fontWeights.semibold};}

.td-card{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.lg)};}
.td-card[data-padding='none']{padding:0;}
.td-card[data-padding='md']{padding:${s(5)};}
.td-card[data-padding='lg']{padding:${s(7)};}
.td-card-header{display:flex;align-items:flex-start;justify-content:space-between;gap:${s(3)};margin-bottom:${s(4)};}
.td-card-header-text{display:flex;flex-direction:column;gap:${s(0)};}

.td-tabs-list{display:flex;gap:${s(1)};border-bottom:1px solid ${colors.border};overflow-x:auto;}
.td-tab{all:unset;padding:${s(2)} ${s(4)};font-size:${fs(2)};font-weight:${fontWeights.semibold};color:${colors.textSubdued};cursor:pointer;border-bottom:2px solid transparent;margin-bottom:-1px;white-space:nowrap;}
.td-tab[data-state='active']{color:${colors.text};border-bottom-color:${colors.primary};}
.td-tab:focus-visible{${focus}}
.td-tab-panel{padding-top:${s(4)};outline:0;}

.td-list{list-style:none;margin:0;padding:0;background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.lg)};overflow:hidden;}
.td-list-item{display:flex;align-items:center;gap:${s(3)};padding:${s(3)} ${s(4)};border-top:1px solid ${colors.border};min-height:56px;}
.td-list-item:first-child{border-top:0;}
.td-table-wrap{background:${colors.surface};border:1px solid ${colors.border};border-radius:${px(radii.lg)};overflow:auto;}
.td-table{width:100%;border-collapse:collapse;font-size:${fs(2)};}
.td-table th{text-align:left;font-size:${fs(1)};font-weight:${fontWeights.semibold};color:${colors.textSubdued};background:${colors.background};padding:${s(2)} ${s(4)};border-bottom:1px solid ${colors.border};white-space:nowrap;}
.td-table td{padding:${s(3)} ${s(4)};border-bottom:1px solid ${colors.border};}
.td-table tr:last-child td{border-bottom:0;}
.td-table [data-align='end']{text-align:right;font-variant-numeric:tabular-nums;}
.td-state{display:flex;flex-direction:column;align-items:center;justify-content:center;text-align:center;gap:${s(2)};padding:${s(8)} ${s(5)};color:${colors.textSubdued};}
.td-state-title{font-weight:${fontWeights.semibold};color:${colors.text};font-size:${fs(3)};}
.td-state-icon{font-size:${fs(7)};line-height:1;}

.td-skeleton{display:block;background:linear-gradient(90deg,${colors.border} 25%,${colors.background} 50%,${colors.border} 75%);background-size:200% 100%;animation:td-shimmer 1.4s ease-in-out infinite;border-radius:${px(radii.sm)};}
@keyframes td-shimmer{from{background-position:200% 0;}to{background-position:-200% 0;}}

.td-progress{position:relative;overflow:hidden;background:${colors.border};border-radius:${px(radii.full)};height:6px;width:100%;}
.td-progress-bar{height:100%;background:${colors.primary};border-radius:${px(radii.full)};transition:width .3s ease;}

.td-divider{display:flex;align-items:center;gap:${s(3)};color:${colors.textSubdued};font-size:${fs(1)};}
.td-divider::before,.td-divider::after{content:'';flex:1;height:1px;background:${colors.border};}
.td-link{color:${colors.infoText};font-weight:${fontWeights.semibold};text-decoration:none;}
.td-link:hover{text-decoration:underline;}
.td-link:focus-visible{${focus}border-radius:${px(radii.xs)};}
${toneRules()}
@media (prefers-reduced-motion: reduce){.td-root *,.td-overlay,.td-dialog,.td-sheet,.td-toast{animation:none !important;transition:none !important;}}
`;
}

/** Puts a stylesheet into the document once, under its id; safe to call from every module that needs it. */
export function ensureStyleSheet(id: string, css: () => string): void {
  if (typeof document === 'undefined' || document.getElementById(id)) return;
  const el = document.createElement('style');
  el.id = id;
  el.textContent = css();
  document.head.appendChild(el);
}

/** The component stylesheet; every component module calls this when it loads. */
export function ensureStyles(): void {
  ensureStyleSheet('tendora-components', componentCss);
}
