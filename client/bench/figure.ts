// A figure that `make bench` prints beside its target. Measured in a real browser page.
export interface BenchContext {
  /** A private local cloud with the demo shop, for figures that talk to the service. */
  cloudUrl: string;
  /** A signed-in token of the demo owner on that cloud, or empty. */
  token: string;
}

export interface Figure {
  name: string;
  unit: 'ms' | 's';
  target: string;
  /** The target as a number in `unit`: a larger figure is printed as a miss. */
  limit?: number;
  measure(ctx: BenchContext): Promise<number>;
}

/** Median of `runs` timings of `work`, after one warm-up. */
export async function medianMs(work: () => unknown, runs = 15): Promise<number> {
  await work();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    await work();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}
