// Runs the analysis in a worker where the page has workers (the app), inline elsewhere (unit tests).
import type { CsvAnalysis } from './analyse';

type Reply = { ok: true; analysis: CsvAnalysis } | { ok: false; message: string };

export function analyseCsvOffThread(text: string): Promise<CsvAnalysis> {
  if (typeof Worker === 'undefined') return import('./analyse').then((m) => m.analyseCsv(text));
  return new Promise((resolve, reject) => {
    const worker = new Worker(new URL('./analyse.worker.ts', import.meta.url), { type: 'module' });
    const finish = () => worker.terminate();
    worker.onmessage = (event: MessageEvent<Reply>) => {
      finish();
      if (event.data.ok) resolve(event.data.analysis);
      else reject(new Error(event.data.message));
    };
    worker.onerror = (event) => {
      finish();
      reject(new Error(event.message || 'The file could not be read'));
    };
    worker.postMessage(text);
  });
}
