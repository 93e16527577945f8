// Reads a file off the main thread, so a large catalogue never freezes the screen.
import { analyseCsv } from './analyse';

self.onmessage = (event: MessageEvent<string>) => {
  try {
    self.postMessage({ ok: true, analysis: analyseCsv(event.data) });
  } catch (err) {
    self.postMessage({ ok: false, message: err instanceof Error ? err.message : String(err) });
  }
};
