import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The tender bench: the real till in headless Chromium, a private local cloud and a loopback printer.
export default defineConfig({
  root: fileURLToPath(new URL('../../..', import.meta.url)),
  test: {
    environment: 'node',
    include: ['e2e/tender/bench/measure.ts'],
    testTimeout: 120_000,
    hookTimeout: 90_000,
    disableConsoleIntercept: true,
  },
});
