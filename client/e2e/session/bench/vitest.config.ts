import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  root: fileURLToPath(new URL('../../..', import.meta.url)),
  test: {
    environment: 'node',
    include: ['e2e/session/bench/measure.ts'],
    testTimeout: 280_000,
    hookTimeout: 300_000,
    disableConsoleIntercept: true,
  },
});
