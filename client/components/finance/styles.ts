// The finance screens' layout: page header, metric cards, the register table and the forms.
import { ensureStyleSheet } from '../theme/styles';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const css = () => `
.fi-page { display: grid; gap: ${space[5]}px; padding: ${space[6]}px; max-width: 1120px; margin: 0 auto; width: 100%; box-sizing: border-box; }
.fi-head { display: flex; flex-wrap: wrap; gap: ${space[3]}px; align-items: flex-start; justify-content: space-between; }
.fi-head h1 { margin: 0; font-size: ${fontSizes[6]}px; font-weight: ${fontWeights.bold}; }
.fi-head p { margin: ${space[1]}px 0 0; color: ${colors.textSubdued}; }
.fi-back { font-size: ${fontSizes[2]}px; color: ${colors.textSubdued}; }
.fi-back a { color: inherit; }
.fi-actions { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; }
.fi-grid { display: grid; gap: ${space[4]}px; grid-template-columns: repeat(auto-fit, minmax(240px, 1fr)); }
.fi-card { background: ${colors.surface}; border: 1px solid ${colors.border}; border-radius: ${radii.md}px; padding: ${space[4]}px; display: grid; gap: ${space[2]}px; align-content: start; }
.fi-card h2 { margin: 0; font-size: ${fontSizes[3]}px; font-weight: ${fontWeights.semibold}; }
.fi-metric-label { color: ${colors.textSubdued}; font-size: ${fontSizes[2]}px; }
.fi-metric { font-size: ${fontSizes[6]}px; font-weight: ${fontWeights.bold}; font-variant-numeric: tabular-nums; }
.fi-note { color: ${colors.textSubdued}; font-size: ${fontSizes[1]}px; margin: 0; }
.fi-muted { color: ${colors.textSubdued}; }
.fi-filters { display: flex; flex-wrap: wrap; gap: ${space[2]}px; align-items: center; }
.fi-chip { all: unset; box-sizing: border-box; cursor: pointer; padding: ${space[1]}px ${space[3]}px; border-radius: ${radii.full}px; border: 1px solid ${colors.border}; background: ${colors.surface}; font-size: ${fontSizes[2]}px; }
.fi-chip[aria-pressed="true"] { background: ${colors.text}; color: ${colors.white}; border-color: ${colors.text}; }
.fi-chip:focus-visible, .fi-row-link:focus-visible, .fi-tx:focus-visible { outline: 2px solid ${colors.info}; outline-offset: 2px; }
.fi-table-wrap { overflow-x: auto; background: ${colors.surface}; border: 1px solid ${colors.border}; border-radius: ${radii.md}px; }
.fi-table { width: 100%; border-collapse: collapse; font-size: ${fontSizes[2]}px; }
.fi-table th { text-align: left; font-weight: ${fontWeights.semibold}; color: ${colors.textSubdued}; padding: ${space[3]}px; border-bottom: 1px solid ${colors.border}; white-space: nowrap; }
.fi-table td { padding: ${space[3]}px; border-bottom: 1px solid ${colors.border}; vertical-align: top; }
.fi-table tr:last-child td { border-bottom: 0; }
.fi-table tbody tr { cursor: pointer; }
.fi-table tbody tr:hover { background: ${colors.background}; }
.fi-num { text-align: right !important; font-variant-numeric: tabular-nums; white-space: nowrap; }
.fi-row-link { color: ${colors.text}; font-weight: ${fontWeights.semibold}; text-decoration: none; }
.fi-paging { display: flex; gap: ${space[2]}px; align-items: center; justify-content: flex-end; }
.fi-form { display: grid; gap: ${space[5]}px; grid-template-columns: minmax(0, 2fr) minmax(0, 1fr); align-items: start; }
.fi-fields { display: grid; gap: ${space[4]}px; grid-template-columns: 1fr 1fr; }
.fi-fields > .fi-wide { grid-column: 1 / -1; }
.fi-textarea { font: inherit; width: 100%; box-sizing: border-box; min-height: 96px; padding: ${space[2]}px ${space[3]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; resize: vertical; }
.fi-textarea:disabled { background: ${colors.background}; }
.fi-dl { display: grid; grid-template-columns: minmax(140px, auto) 1fr; gap: ${space[2]}px ${space[4]}px; margin: 0; }
.fi-dl dt { color: ${colors.textSubdued}; }
.fi-dl dd { margin: 0; overflow-wrap: anywhere; }
.fi-list { list-style: none; margin: 0; padding: 0; display: grid; }
.fi-list > li + li { border-top: 1px solid ${colors.border}; }
.fi-tx { all: unset; box-sizing: border-box; display: flex; gap: ${space[3]}px; align-items: center; width: 100%; padding: ${space[3]}px 0; }
.fi-tx[data-link="true"] { cursor: pointer; }
.fi-tx-icon { width: 32px; height: 32px; border-radius: ${radii.full}px; display: grid; place-items: center; flex: none; font-weight: ${fontWeights.bold}; }
.fi-tx-main { flex: 1; min-width: 0; display: grid; gap: ${space[0]}px; }
.fi-tx-main span:first-child { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.fi-receipts { display: grid; gap: ${space[2]}px; }
.fi-receipt { display: flex; gap: ${space[2]}px; align-items: center; justify-content: space-between; padding: ${space[2]}px ${space[3]}px; border: 1px solid ${colors.border}; border-radius: ${radii.sm}px; }
.fi-receipt span { overflow-wrap: anywhere; }
.fi-preview { max-width: 160px; max-height: 160px; border-radius: ${radii.sm}px; border: 1px solid ${colors.border}; }
.fi-hidden-input { position: absolute; width: 1px; height: 1px; opacity: 0; pointer-events: none; }
@media (max-width: 720px) {
  .fi-page { padding: ${space[4]}px; }
  .fi-form, .fi-fields { grid-template-columns: 1fr; }
  .fi-dl { grid-template-columns: 1fr; gap: ${space[0]}px; }
  .fi-dl dd { margin-bottom: ${space[2]}px; }
  .fi-head h1 { font-size: ${fontSizes[5]}px; }
  /* The register reads as cards on a phone: payee and amount first, the rest labelled below. */
  .fi-table thead { display: none; }
  .fi-table, .fi-table tbody, .fi-table td { display: block; }
  .fi-table tr { display: grid; grid-template-columns: minmax(0, 1fr) auto; gap: ${space[1]}px ${space[3]}px; padding: ${space[3]}px; border-bottom: 1px solid ${colors.border}; }
  .fi-table tr:last-child { border-bottom: 0; }
  .fi-table td { grid-column: 1 / -1; padding: 0; border: 0; }
  .fi-table td.fi-cell-main { grid-column: 1; grid-row: 1; }
  .fi-table td.fi-num { grid-column: 2; grid-row: 1; }
  .fi-table td[data-label]::before { content: attr(data-label) ": "; color: ${colors.textSubdued}; }
}
`;

export function ensureFinanceStyles(): void {
  ensureStyleSheet('tendora-finance', css);
}
