// The invoices tool's layout: list, summary cards, the form's document sheet and the invoice page.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const css = () => `
.iv-page { display: grid; gap: ${space[5]}px; padding: ${space[6]}px; max-width: 1040px; margin: 0 auto; width: 100%; box-sizing: border-box; }
.iv-head { display: flex; flex-wrap: wrap; gap: ${space[3]}px; align-items: flex-end; justify-content: space-between; }
.iv-kicker { margin: 0; font-size: ${fontSizes[1]}px; font-weight: ${fontWeights.bold}; letter-spacing: 0.08em; color: ${colors.textSubdued}; }
.iv-head h1 { margin: 0; font-size: ${fontSizes[6]}px; font-weight: ${fontWeights.bold}; }
.iv-actions { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; }
.iv-back { font-size: ${fontSizes[2]}px; color: ${colors.textSubdued}; }
.iv-back a { color: inherit; }
.iv-cards { display: grid; gap: ${space[4]}px; grid-template-columns: repeat(auto-fit, minmax(220px, 1fr)); }
.iv-card { background: ${colors.surface}; border: 1px solid ${colors.border}; border-radius: ${radii.md}px; padding: ${space[4]}px; display: grid; gap: ${space[1]}px; }
.iv-card-label { color: ${colors.textSubdued}; font-size: ${fontSizes[2]}px; }
.iv-card-value { font-size: ${fontSizes[6]}px; font-weight: ${fontWeights.bold}; font-variant-numeric: tabular-nums; }
.iv-card[data-alert="true"] .iv-card-value, .iv-card[data-alert="true"] .iv-card-note { color: ${colors.errorText}; }
.iv-card-note { color: ${colors.textSubdued}; font-size: ${fontSizes[1]}px; }
.iv-tabs { display: flex; flex-wrap: wrap; gap: ${space[2]}px; }
.iv-chip { all: unset; box-sizing: border-box; cursor: pointer; padding: ${space[1]}px ${space[3]}px; border-radius: ${radii.full}px; border: 1px solid ${colors.border}; background: ${colors.surface}; font-size: ${fontSizes[2]}px; }
.iv-chip[aria-pressed="true"], .iv-chip[aria-checked="true"] { background: ${colors.text}; color: ${colors.white}; border-color: ${colors.text}; }
.iv-chip:focus-visible, .iv-row:focus-visible, .iv-pick:focus-visible { outline: 2px solid ${colors.info}; outline-offset: 2px; }
.iv-list { list-style: none; margin: 0; padding: 0; background: ${colors.surface}; border: 1px solid ${colors.border}; border-radius: ${radii.md}px; }
.iv-list > li + li { border-top: 1px solid ${colors.border}; }
.iv-row { display: flex; gap: ${space[3]}px; align-items: center; justify-content: space-between; padding: ${space[3]}px ${space[4]}px; color: ${colors.text}; text-decoration: none; }
.iv-row:hover { background: ${colors.background}; }
.iv-row-main { display: grid; gap: ${space[1]}px; min-width: 0; }
.iv-row-title { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; font-weight: ${fontWeights.semibold}; }
.iv-row-meta { color: ${colors.textSubdued}; font-size: ${fontSizes[1]}px; overflow-wrap: anywhere; }
.iv-amount { font-weight: ${fontWeights.semibold}; font-variant-numeric: tabular-nums; white-space: nowrap; }
.iv-badge { display: inline-flex; align-items: center; padding: 2px ${space[2]}px; border-radius: ${radii.full}px; font-size: ${fontSizes[1]}px; font-weight: ${fontWeights.semibold}; white-space: nowrap; }
.iv-sheet { background: ${colors.surface}; border: 1px solid ${colors.border}; border-radius: ${radii.lg}px; padding: ${space[6]}px; display: grid; gap: ${space[6]}px; }
.iv-sheet-head { display: flex; flex-wrap: wrap; gap: ${space[4]}px; justify-content: space-between; }
.iv-store { display: grid; gap: ${space[1]}px; }
.iv-store strong { font-size: ${fontSizes[4]}px; }
.iv-doc-title { text-align: right; display: grid; gap: ${space[1]}px; justify-items: end; }
.iv-doc-title strong { font-size: ${fontSizes[6]}px; letter-spacing: 0.06em; }
.iv-muted { color: ${colors.textSubdued}; }
.iv-small { font-size: ${fontSizes[1]}px; }
.iv-section { display: grid; gap: ${space[3]}px; }
.iv-section-title { margin: 0; font-size: ${fontSizes[1]}px; font-weight: ${fontWeights.bold}; letter-spacing: 0.08em; color: ${colors.textSubdued}; }
.iv-fields { display: grid; gap: ${space[3]}px; grid-template-columns: 1fr 1fr; }
.iv-fields > .iv-wide { grid-column: 1 / -1; }
.iv-terms { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; }
.iv-lines { width: 100%; border-collapse: collapse; font-size: ${fontSizes[2]}px; }
.iv-lines th { text-align: left; font-size: ${fontSizes[1]}px; letter-spacing: 0.06em; color: ${colors.textSubdued}; padding: ${space[2]}px; border-bottom: 1px solid ${colors.border}; }
.iv-lines td { padding: ${space[2]}px; border-bottom: 1px solid ${colors.border}; vertical-align: middle; }
.iv-lines .iv-num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.iv-lines input { font: inherit; width: 100%; box-sizing: border-box; padding: ${space[2]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; background: ${colors.surface}; color: ${colors.text}; }
.iv-lines input:focus-visible { outline: 2px solid ${colors.info}; outline-offset: 1px; }
.iv-lines td.iv-qty { width: 72px; } .iv-lines td.iv-rate { width: 120px; }
.iv-totals { display: grid; gap: ${space[2]}px; margin-left: auto; width: min(100%, 380px); }
.iv-total-row { display: flex; gap: ${space[3]}px; justify-content: space-between; align-items: center; font-variant-numeric: tabular-nums; }
.iv-total-row input { font: inherit; width: 110px; text-align: right; padding: ${space[1]}px ${space[2]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; }
.iv-total-row input:disabled { background: ${colors.background}; }
.iv-total-row[data-grand="true"] { font-size: ${fontSizes[4]}px; font-weight: ${fontWeights.bold}; border-top: 1px solid ${colors.border}; padding-top: ${space[2]}px; }
.iv-orders { list-style: none; margin: 0; padding: 0; display: grid; gap: ${space[2]}px; }
.iv-orders .td-control-text { flex: 1; min-width: 0; }
.iv-orders .td-control-label { display: block; }
.iv-textarea { font: inherit; width: 100%; box-sizing: border-box; min-height: 80px; padding: ${space[2]}px ${space[3]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; resize: vertical; }
.iv-textarea:focus-visible { outline: 2px solid ${colors.info}; outline-offset: 1px; }
.iv-picks { list-style: none; margin: 0; padding: 0; display: grid; gap: ${space[1]}px; max-height: 360px; overflow-y: auto; }
.iv-pick { all: unset; box-sizing: border-box; cursor: pointer; display: grid; gap: 2px; width: 100%; padding: ${space[2]}px ${space[3]}px; border-radius: ${radii.sm}px; }
.iv-pick:hover { background: ${colors.background}; }
.iv-stamp { color: #2E7D32; font-weight: ${fontWeights.extrabold}; letter-spacing: 0.08em; }
.iv-events { list-style: none; margin: 0; padding: 0; display: grid; gap: ${space[2]}px; }
.iv-events li { display: flex; flex-wrap: wrap; gap: ${space[2]}px; justify-content: space-between; font-size: ${fontSizes[2]}px; }
.iv-layout { display: grid; gap: ${space[5]}px; grid-template-columns: minmax(0, 1fr) 300px; align-items: start; }
@media (max-width: 760px) {
  .iv-page { padding: ${space[4]}px; }
  .iv-sheet { padding: ${space[4]}px; }
  .iv-fields, .iv-layout { grid-template-columns: 1fr; }
  .iv-doc-title { text-align: left; justify-items: start; }
  .iv-head h1 { font-size: ${fontSizes[5]}px; }
  .iv-edit thead { display: none; }
  .iv-edit, .iv-edit tbody, .iv-edit tr, .iv-edit td { display: block; }
  .iv-edit tr { display: grid; grid-template-columns: 1fr 1fr auto auto; gap: ${space[1]}px ${space[2]}px; align-items: end; padding: ${space[2]}px 0; border-bottom: 1px solid ${colors.border}; }
  .iv-edit td { border: 0; padding: 0; }
  .iv-edit td.iv-desc { grid-column: 1 / -1; }
  .iv-edit td.iv-qty, .iv-edit td.iv-rate { width: auto; }
  .iv-edit td[data-label]::before { content: attr(data-label); display: block; font-size: ${fontSizes[0]}px; font-weight: ${fontWeights.bold}; letter-spacing: 0.06em; color: ${colors.textSubdued}; margin-bottom: 2px; }
  .iv-edit td.iv-num { align-self: center; }
}
`;

export function ensureInvoiceStyles(): void {
  ensureStyleSheet('tendora-invoices', css);
}
