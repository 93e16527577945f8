// The order printer's layout: the tool frame, the order column, the preview pane and the editor.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const css = () => `
.op-page { display: grid; gap: ${space[5]}px; padding: ${space[6]}px; max-width: 1280px; margin: 0 auto; width: 100%; box-sizing: border-box; }
.op-head { display: flex; flex-wrap: wrap; gap: ${space[3]}px; align-items: flex-start; justify-content: space-between; }
.op-head h1 { margin: 0; font-size: ${fontSizes[6]}px; font-weight: ${fontWeights.bold}; }
.op-head p { margin: ${space[1]}px 0 0; color: ${colors.textSubdued}; }
.op-back { font-size: ${fontSizes[2]}px; }
.op-back a, .op-link { color: ${colors.info}; }
.op-actions { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; }
.op-card { background: ${colors.surface}; border: 1px solid ${colors.border}; border-radius: ${radii.md}px; padding: ${space[4]}px; display: grid; gap: ${space[3]}px; align-content: start; min-width: 0; }
.op-card h2 { margin: 0; font-size: ${fontSizes[3]}px; font-weight: ${fontWeights.semibold}; }
.op-muted { color: ${colors.textSubdued}; margin: 0; font-size: ${fontSizes[2]}px; }
.op-chips { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; }
.op-chip { all: unset; box-sizing: border-box; cursor: pointer; display: inline-flex; gap: ${space[1]}px; align-items: center; padding: ${space[1]}px ${space[3]}px; border-radius: ${radii.full}px; border: 1px solid ${colors.border}; background: ${colors.surface}; font-size: ${fontSizes[2]}px; }
.op-chip[aria-pressed="true"] { background: ${colors.text}; color: ${colors.white}; border-color: ${colors.text}; }
.op-chip:focus-visible, .op-row:focus-visible, .op-summary:focus-visible { outline: 2px solid ${colors.info}; outline-offset: 2px; }
.op-badge { font-size: ${fontSizes[0]}px; font-weight: ${fontWeights.semibold}; padding: 0 ${space[1]}px; border-radius: ${radii.xs}px; background: #E3F1DF; color: #0B5E3B; }
.op-layout { display: grid; gap: ${space[4]}px; grid-template-columns: minmax(0, 5fr) minmax(0, 7fr); align-items: start; }
.op-rows { list-style: none; margin: 0; padding: 0; display: grid; gap: ${space[1]}px; }
.op-row { display: grid; grid-template-columns: auto auto 1fr auto; gap: ${space[2]}px ${space[3]}px; align-items: center; padding: ${space[2]}px ${space[3]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; cursor: pointer; background: ${colors.surface}; }
.op-row[aria-checked="true"] { border-color: ${colors.success}; background: #F1F8F5; }
.op-row[aria-disabled="true"] { opacity: .5; cursor: not-allowed; }
.op-row-num { font-weight: ${fontWeights.semibold}; }
.op-row-name { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.op-pill { font-size: ${fontSizes[1]}px; padding: 0 ${space[2]}px; border-radius: ${radii.full}px; background: ${colors.background}; border: 1px solid ${colors.border}; }
.op-pill[data-done="true"] { background: #E3F1DF; color: #0B5E3B; border-color: #B4DEC1; }
.op-paging { display: flex; gap: ${space[2]}px; align-items: center; justify-content: space-between; }
.op-frame { width: 100%; min-height: 500px; height: 70vh; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; background: ${colors.background}; }
.op-types { display: grid; gap: ${space[2]}px; }
.op-type { display: grid; grid-template-columns: auto 1fr auto; gap: ${space[3]}px; align-items: center; padding: ${space[3]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; background: ${colors.surface}; }
.op-type-icon { font-size: ${fontSizes[5]}px; width: 32px; text-align: center; }
.op-type-name { font-weight: ${fontWeights.semibold}; }
.op-type-actions { display: flex; gap: ${space[2]}px; flex-wrap: wrap; justify-content: flex-end; }
.op-bases { display: grid; gap: ${space[2]}px; grid-template-columns: repeat(auto-fill, minmax(200px, 1fr)); }
.op-base { all: unset; box-sizing: border-box; cursor: pointer; display: grid; gap: ${space[1]}px; padding: ${space[3]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; background: ${colors.surface}; }
.op-base[aria-checked="true"] { border-color: ${colors.success}; box-shadow: 0 0 0 1px ${colors.success}; }
.op-base:focus-visible { outline: 2px solid ${colors.info}; outline-offset: 2px; }
.op-base small { color: ${colors.textSubdued}; display: -webkit-box; -webkit-line-clamp: 2; -webkit-box-orient: vertical; overflow: hidden; }
.op-error { color: ${colors.error}; margin: 0; font-size: ${fontSizes[2]}px; }
.op-editor { display: grid; gap: ${space[4]}px; grid-template-columns: minmax(320px, 5fr) minmax(0, 7fr); align-items: start; }
.op-toolbar { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: flex-end; }
.op-toolbar > .op-grow { flex: 1 1 220px; }
.op-group { border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; background: ${colors.surface}; }
.op-summary { cursor: pointer; padding: ${space[3]}px; font-weight: ${fontWeights.semibold}; }
.op-group-body { display: grid; gap: ${space[3]}px; padding: 0 ${space[3]}px ${space[3]}px; }
.op-inline { display: flex; gap: ${space[2]}px; align-items: center; flex-wrap: wrap; }
.op-field { display: grid; gap: ${space[1]}px; font-size: ${fontSizes[2]}px; }
.op-field input[type="color"] { width: 48px; height: 32px; padding: 0; border: 1px solid ${colors.border}; border-radius: ${radii.xs}px; background: none; }
.op-field input[type="range"] { width: 100%; }
.op-field textarea, .op-field select, .op-field input[type="text"], .op-field input[type="search"] { font: inherit; padding: ${space[2]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; box-sizing: border-box; width: 100%; background: ${colors.surface}; color: ${colors.text}; }
.op-block { border: 1px dashed ${colors.border}; border-radius: ${radii.sm}px; padding: ${space[3]}px; display: grid; gap: ${space[2]}px; }
.op-block-head { display: flex; justify-content: space-between; gap: ${space[2]}px; align-items: center; font-weight: ${fontWeights.semibold}; }
.op-sticky { position: sticky; top: ${space[4]}px; }
@media (max-width: 900px) {
  .op-layout, .op-editor { grid-template-columns: minmax(0, 1fr); }
  .op-page { padding: ${space[4]}px; }
  .op-sticky { position: static; }
  .op-frame { height: 60vh; }
}
`;

export function ensureOrderPrinterStyles(): void {
  ensureStyleSheet('tendora-order-printer', css);
}
