import { copyFileSync, mkdirSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig, type Plugin } from 'vite';
import { pageShellFiles } from './app/lib/routeTree';

const root = fileURLToPath(new URL('.', import.meta.url));

function filesUnder(dir: string, prefix = ''): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory()
      ? filesUnder(path.join(dir, entry.name), `${prefix}${entry.name}/`)
      : [`${prefix}${entry.name}`],
  );
}

// One byte-identical copy of index.html per screen path (settings/printer.html, order/[id].html), so a
// plain static server finds an entry page for every path of the screen catalogue.
function pageShells(): Plugin {
  let outDir = '';
  return {
    name: 'tendora-page-shells',
    apply: 'build',
    configResolved(config) {
      outDir = path.resolve(config.root, config.build.outDir);
    },
    closeBundle() {
      const entry = path.join(outDir, 'index.html');
      for (const shell of pageShellFiles(filesUnder(path.join(root, 'app')))) {
        const target = path.join(outDir, shell);
        mkdirSync(path.dirname(target), { recursive: true });
        copyFileSync(entry, target);
      }
    },
  };
}

export default defineConfig({
  root,
  publicDir: 'public',
  plugins: [react(), pageShells()],
  resolve: { alias: { '@': root } },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The host serves these from memory; hashed bundles live under /assets/.
    assetsDir: 'assets',
    sourcemap: false,
    // Fonts stay files: inlined into the style sheet they would be loaded before the first screen even
    // for subsets no text uses.
    assetsInlineLimit: (file) => (/\.woff2?$/.test(file) ? false : undefined),
  },
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
  preview: { host: '127.0.0.1', port: 4173, strictPort: true },
});
