import { defineConfig } from 'vitest/config';

// Browser journeys: a real local cloud and Debian's Chromium per file.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.e2e.ts'],
    testTimeout: 60_000,
    // A 2-core CI machine runs two browsers beside the local clouds: polls get time to settle.
    expect: { poll: { timeout: 15_000, interval: 100 } },
    hookTimeout: 60_000,
    fileParallelism: true,
    maxWorkers: 2,
  },
});
