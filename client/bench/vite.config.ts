import { fileURLToPath } from 'node:url';
import { defineConfig, mergeConfig } from 'vite';
import appConfig from '../vite.config';

const here = fileURLToPath(new URL('.', import.meta.url));

// The figures page: built like the app, served on loopback to Debian's Chromium by bench/runner.mjs.
export default mergeConfig(
  appConfig,
  defineConfig({
    root: here,
    publicDir: fileURLToPath(new URL('../public', import.meta.url)),
    build: { outDir: fileURLToPath(new URL('../../build/client-bench', import.meta.url)), emptyOutDir: true },
  }),
);
