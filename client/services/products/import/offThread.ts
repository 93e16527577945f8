// Runs the analysis in a worker where the page can start one; inline where it cannot (unit tests, or a
// page whose scheme refuses module workers), so a file is always read.
import type { CsvAnalysis } from './analyse';

type Reply = { ok: true; analysis: CsvAnalysis } | { ok: false; message: string };

const inline = (text: string) => import('./analyse').then((m) => m.analyseCsv(text));

export function analyseCsvOffThread(text: string): Promise<CsvAnalysis> {
  if (typeof Worker === 'undefined') return inline(text);
  let worker: Worker;
  try {
    worker = new Worker(new URL('./analyse.worker.ts', import.meta.url), { type: 'module' });
  } catch {
    return inline(text);
  }
  return new Promise((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<Reply>) => {
      worker.terminate();
      if (event.data.ok) resolve(event.data.analysis);
      else reject(new Error(event.data.message));
    };
    // The worker itself did not load: read the file here instead.
    worker.onerror = (event) => {
      event.preventDefault();
      worker.terminate();
      inline(text).then(resolve, reject);
    };
    worker.postMessage(text);
  });
}
