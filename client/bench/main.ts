import type { BenchContext } from './figure';
import { figures } from './figures';

export interface FigureResult {
  name: string;
  unit: string;
  target: string;
  limit?: number;
  value: number | null;
  error?: string;
}

declare global {
  interface Window {
    __BENCH_RESULTS__?: FigureResult[];
  }
}

async function runAll(): Promise<void> {
  const params = new URLSearchParams(location.search);
  const ctx: BenchContext = { cloudUrl: params.get('cloud') ?? '', token: params.get('token') ?? '' };
  const results: FigureResult[] = [];
  for (const f of figures) {
    try {
      const value = await f.measure(ctx);
      results.push({ name: f.name, unit: f.unit, target: f.target, limit: f.limit, value });
    } catch (err) {
      results.push({ name: f.name, unit: f.unit, target: f.target, value: null, error: String(err) });
    }
  }
  window.__BENCH_RESULTS__ = results;
}

void runAll();
