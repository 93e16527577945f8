import type { BenchContext } from './figure';
import { figures } from './figures';

export interface FigureResult {
  name: string;
  unit: string;
  target: string;
  value: number | null;
  error?: string;
}

declare global {
  interface Window {
    __BENCH_RESULTS__?: FigureResult[];
  }
}

async function runAll(): Promise<void> {
  const ctx: BenchContext = { cloudUrl: new URLSearchParams(location.search).get('cloud') ?? '' };
  const results: FigureResult[] = [];
  for (const f of figures) {
    try {
      results.push({ name: f.name, unit: f.unit, target: f.target, value: await f.measure(ctx) });
    } catch (err) {
      results.push({ name: f.name, unit: f.unit, target: f.target, value: null, error: String(err) });
    }
  }
  window.__BENCH_RESULTS__ = results;
}

void runAll();
