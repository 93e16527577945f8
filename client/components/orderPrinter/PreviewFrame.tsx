import { ensureOrderPrinterStyles } from './styles';

ensureOrderPrinterStyles();

/**
 * A rendered document in a frame of its own origin: a template may carry markup the shop typed,
 * so it gets scripts (the fit-to-frame script) but never the app's storage, cookies or session.
 */
export function PreviewFrame({ html, title = 'Print preview' }: { html: string; title?: string }) {
  return <iframe className="op-frame" title={title} sandbox="allow-scripts" srcDoc={html} />;
}
