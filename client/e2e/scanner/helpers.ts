// Browser suite helpers for the scanner: the harness page built with the app's packed assets and
// served on a loopback port, camera videos made from barcodes, and Chromium with a fake camera.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { prepareZXingModule, writeBarcode, type WriterOptions } from 'zxing-wasm/writer';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { serveHarness, type HarnessServer } from '../fixtures/harness';

const here = path.dirname(fileURLToPath(import.meta.url));
const clientRoot = path.resolve(here, '../..');

export type Harness = HarnessServer;

/** Builds the harness page with the client's public folder and serves it on 127.0.0.1. */
export function startHarness(): Promise<Harness> {
  return serveHarness({ root: path.join(here, 'harness') });
}

let writerReady: Promise<unknown> | null = null;

function writer() {
  const wasm = readFileSync(path.join(clientRoot, 'node_modules/zxing-wasm/dist/writer/zxing_writer.wasm'));
  writerReady ??= prepareZXingModule({
    overrides: {
      wasmBinary: wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength),
      locateFile: (file: string) => file,
    },
    fireImmediately: true,
  });
  return writerReady;
}

/**
 * A short grey video (YUV 4:2:0, as Chromium's fake camera reads it) showing one barcode on a white
 * card in the middle of a darker scene. Returns the file's path.
 */
export async function barcodeVideo(
  dir: string,
  text: string,
  format: WriterOptions['format'],
): Promise<string> {
  await writer();
  const { symbol, error } = await writeBarcode(text, { format });
  if (error) throw new Error(`could not draw ${text}: ${error}`);
  const width = 1280;
  const height = 720;
  // Linear codes come as one row of modules, stretched here into bars; matrix codes as a square.
  const linear = format !== 'QRCode';
  const scaleX = linear ? 4 : 12;
  const rows = linear ? 160 : symbol.height * scaleX;
  const codeW = symbol.width * scaleX;
  const quiet = 48;
  const x0 = Math.round((width - codeW) / 2);
  const y0 = Math.round((height - rows) / 2);
  const y = new Uint8Array(width * height).fill(90);
  for (let row = y0 - quiet; row < y0 + rows + quiet; row++) {
    for (let col = x0 - quiet; col < x0 + codeW + quiet; col++) {
      const inCode = row >= y0 && row < y0 + rows && col >= x0 && col < x0 + codeW;
      let white = true;
      if (inCode) {
        const mx = Math.floor((col - x0) / scaleX);
        const my = linear ? 0 : Math.floor((row - y0) / scaleX);
        white = (symbol.data[my * symbol.width + mx] ?? 255) > 127;
      }
      y[row * width + col] = white ? 235 : 16;
    }
  }
  const chroma = new Uint8Array((width / 2) * (height / 2) * 2).fill(128);
  const header = Buffer.from(`YUV4MPEG2 W${width} H${height} F10:1 Ip A1:1 C420jpeg\n`);
  const frame = Buffer.concat([Buffer.from('FRAME\n'), y, chroma]);
  const file = path.join(dir, `${format}-${text.replace(/\W+/g, '_')}.y4m`);
  writeFileSync(file, Buffer.concat([header, frame, frame, frame, frame, frame]));
  return file;
}

export type CameraBrowser = TestBrowser;

/**
 * Debian's Chromium, headless, with a fake camera playing `video` (or no camera permission when
 * `camera` is "denied"), every request that leaves loopback refused and recorded.
 */
export function openCameraBrowser(options: {
  video?: string;
  camera: 'granted' | 'denied';
}): Promise<CameraBrowser> {
  return openBrowser({
    args: [
      '--use-fake-device-for-media-stream',
      ...(options.video ? [`--use-file-for-fake-video-capture=${options.video}`] : []),
    ],
    permissions: options.camera === 'granted' ? ['camera'] : [],
  });
}
