// The one style sheet of every printed document; sheets set its variables from their branding.

export const PRINT_CSS = `
@page a4 { size: A4; margin: 0; }
@page letter { size: letter; margin: 0; }
@page receipt { size: 80mm auto; margin: 0; }
* { box-sizing: border-box; }
html, body { margin: 0; padding: 0; }
body {
  background: #f4f4f5;
  color: #1a1c1d;
  font-size: 12px;
  line-height: 1.45;
  font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Helvetica, Arial, sans-serif;
}
.sheet {
  page: a4;
  background: #fff;
  width: 210mm;
  min-height: 297mm;
  padding: var(--page-padding, 16mm);
  margin: 12mm auto;
  box-shadow: 0 1px 4px rgba(0, 0, 0, 0.12);
  color: var(--text, #1a1c1d);
  font-family: var(--font-family, -apple-system, BlinkMacSystemFont, 'Segoe UI', Helvetica, Arial, sans-serif);
  font-size: var(--body-size, 12px);
}
.sheet.letter { page: letter; width: 215.9mm; min-height: 279.4mm; }
.sheet.receipt { page: receipt; width: 80mm; min-height: 0; padding: var(--page-padding, 6mm); }
.sheet.receipt h1 { text-align: center; }
.sheet.receipt td, .sheet.receipt th { padding: 4px 2px; }
.sheet.receipt .two-col { flex-direction: column; }
h1 {
  font-size: var(--heading-size, 22px);
  font-weight: var(--heading-weight, 700);
  color: var(--accent, #1a1c1d);
  margin: 0 0 4px;
}
h2 {
  font-size: 14px;
  text-transform: uppercase;
  letter-spacing: var(--label-spacing, 0.6px);
  margin: 16px 0 8px;
  color: var(--accent, #1a1c1d);
}
h3 { font-size: 12px; margin: 0 0 4px; }
.kicker {
  text-transform: uppercase;
  letter-spacing: var(--label-spacing, 0.6px);
  color: var(--muted, #8c9196);
  font-weight: 600;
}
.muted { color: var(--muted, #8c9196); }
.small { font-size: 10px; }
.mono { font-family: ui-monospace, SFMono-Regular, Menlo, Consolas, monospace; }
.bold { font-weight: 700; }
.center { text-align: center; }
.right { text-align: right; }
.row { display: flex; gap: 24px; justify-content: space-between; align-items: flex-start; }
.row > .col { flex: 1; min-width: 0; }
.stack > * + * { margin-top: 16px; }
table { width: 100%; border-collapse: collapse; }
th {
  background: var(--table-head-bg, #ffffff);
  text-align: left;
  font-size: 10px;
  text-transform: uppercase;
  letter-spacing: var(--label-spacing, 0.6px);
  color: var(--muted, #8c9196);
}
th, td { padding: 10px 8px; border-bottom: 1px solid var(--border, #e4e5e7); vertical-align: top; }
.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
table.totals { width: 260px; margin-left: auto; margin-top: 12px; }
table.totals td { border-bottom: 0; padding: 4px 8px; }
tr.total td {
  border-top: 2px solid var(--accent, #1a1c1d);
  font-size: var(--totals-size, 14px);
  font-weight: 700;
}
.sheet.receipt table.totals { width: 100%; }
.badge {
  display: inline-block;
  border-radius: 999px;
  padding: 2px 10px;
  font-size: 10px;
  font-weight: 700;
  text-transform: uppercase;
  background: #f1f2f3;
  color: #44474a;
}
.badge.paid { background: #F1F8F5; color: #008060; }
.badge.pending { background: #FFF8E6; color: #B98900; }
.badge.refunded { background: #FFF4F4; color: #D72C0D; }
.divider { border: 0; border-top: 1px dashed #c9ccd0; margin: 16px 0; }
.box {
  background: var(--section-bg, #fafbfb);
  border: 1px solid var(--border, #e4e5e7);
  border-radius: 6px;
  padding: 12px;
  margin-top: 16px;
  break-inside: avoid;
}
.box p { white-space: pre-wrap; margin: 0; }
.kv { display: grid; grid-template-columns: max-content 1fr; gap: 4px 16px; margin: 0; }
.kv dt { color: var(--muted, #8c9196); }
.kv dd { margin: 0; }
.logo {
  width: var(--logo-max-w, 120px);
  height: var(--logo-max-h, 42px);
  object-fit: contain;
  object-position: left center;
  display: block;
}
.logo.center { object-position: center; margin: 0 auto; }
.logo-fallback {
  display: flex;
  align-items: center;
  justify-content: center;
  background: #f4f4f5;
  color: #5c5f62;
  border-radius: 6px;
  font-weight: 700;
}
.signature { margin-top: 32px; break-inside: avoid; }
.signature .line { width: 240px; border-bottom: 1px solid var(--text, #1a1c1d); height: 32px; }
.signature .label { font-size: 10px; font-variant: small-caps; text-transform: lowercase; color: var(--muted, #8c9196); }
.qr-placeholder {
  display: flex;
  align-items: center;
  justify-content: center;
  border: 1px dashed #c9ccd0;
  color: var(--muted, #8c9196);
}
.two-col { display: flex; gap: 24px; }
.two-col > div { flex: 1; }
.thumb { width: 40px; height: 40px; object-fit: cover; border-radius: 4px; float: left; margin-right: 8px; }
.hand-line { display: inline-block; min-width: 160px; border-bottom: 1px solid var(--text, #1a1c1d); }
.copy-banner { border: 2px solid #1a1c1d; text-align: center; font-weight: 700; padding: 4px; margin-bottom: 8px; }
@media print {
  body { background: #fff; }
  .sheet { margin: 0; box-shadow: none; }
  .sheet + .sheet { break-before: page; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
`;
