// Prints a whole HTML document through the web view's print dialog from an invisible frame, so the
// current screen stays where it is.

export interface PrintHtmlEnv {
  document: Document;
  setTimeout(fn: () => void, ms: number): unknown;
  log(message: string, err: unknown): void;
}

const REMOVE_DELAY_MS = 500;
// Some web views never report that printing finished; the frame goes at the latest after this.
const PRINT_GIVE_UP_MS = 60_000;

const defaultEnv = (): PrintHtmlEnv => ({
  document,
  setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  log: (message, err) => console.error(message, err),
});

export function printHTML(html: string, env: PrintHtmlEnv = defaultEnv()): void {
  const frame = env.document.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  frame.setAttribute('tabindex', '-1');
  frame.title = 'Print';
  Object.assign(frame.style, {
    position: 'fixed',
    right: '0',
    bottom: '0',
    width: '0',
    height: '0',
    border: '0',
    opacity: '0',
  });

  let removed = false;
  const removeSoon = (): void => {
    env.setTimeout(() => {
      if (removed) return;
      removed = true;
      frame.remove();
    }, REMOVE_DELAY_MS);
  };

  // An empty frame may report a load of its blank page as soon as it is attached; only the load
  // of the written document counts, and only once.
  let written = false;
  let handled = false;
  frame.addEventListener('load', () => {
    if (!written || handled) return;
    handled = true;
    const win = frame.contentWindow;
    try {
      if (!win || !frame.contentDocument) throw new Error('The print frame has no document');
      let finished = false;
      const finish = (): void => {
        if (finished) return;
        finished = true;
        removeSoon();
      };
      win.addEventListener('afterprint', finish, { once: true });
      env.setTimeout(finish, PRINT_GIVE_UP_MS);
      win.focus();
      win.print();
    } catch (err) {
      env.log('Print failed', err);
      removeSoon();
    }
  });

  env.document.body.appendChild(frame);
  const doc = frame.contentDocument;
  if (!doc) {
    env.log('Print failed', new Error('The print frame has no document'));
    removeSoon();
    return;
  }
  doc.open();
  doc.write(html);
  written = true;
  doc.close();
}
