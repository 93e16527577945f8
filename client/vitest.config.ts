import { defineConfig, mergeConfig } from 'vitest/config';
import viteConfig from './vite.config';

export default mergeConfig(
  viteConfig,
  defineConfig({
    test: {
      environment: 'jsdom',
      include: ['{app,components,services,stores}/**/*.test.{ts,tsx}'],
      setupFiles: ['./test-setup.ts'],
      restoreMocks: true,
    },
  }),
);
