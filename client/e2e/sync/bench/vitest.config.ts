import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The sync benches: one long measuring run whose figures go straight to standard output.
export default defineConfig({
  root: fileURLToPath(new URL('../../..', import.meta.url)),
  test: {
    environment: 'node',
    include: ['e2e/sync/bench/measure.ts'],
    testTimeout: 280_000,
    hookTimeout: 60_000,
    disableConsoleIntercept: true,
  },
});
