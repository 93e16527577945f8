// The camera's barcode decoder: the ZXing reader compiled to WebAssembly. Its script is a chunk of
// its own, loaded on first use, and its module is always the packed /zxing_reader.wasm, never the
// library's default outside address.

import type { ReaderOptions } from 'zxing-wasm/reader';

export const DECODER_WASM_PATH = '/zxing_reader.wasm';

export const DECODER_OPTIONS: ReaderOptions = {
  formats: [
    'EAN13',
    'EAN8',
    'UPCA',
    'UPCE',
    'Code128',
    'Code39',
    'Code93',
    'ITF',
    'Codabar',
    'QRCode',
    'PDF417',
  ],
  tryHarder: true,
  tryRotate: true,
  tryInvert: true,
  maxNumberOfSymbols: 1,
};

/** RGBA pixels, as a canvas gives them. */
export interface Frame {
  data: Uint8ClampedArray;
  width: number;
  height: number;
}

/** The text of the frame's first valid symbol, or null when it shows none. */
export type FrameDecoder = (frame: Frame) => Promise<string | null>;

export interface DecoderSource {
  /** The module's bytes, for runtimes that cannot fetch the packed file (tests, benches). */
  wasmBinary?: ArrayBuffer;
}

let loading: Promise<FrameDecoder> | null = null;

async function load(source: DecoderSource): Promise<FrameDecoder> {
  const zxing = await import('zxing-wasm/reader');
  try {
    await zxing.prepareZXingModule({
      overrides: {
        locateFile: (path: string, prefix: string) =>
          path.endsWith('.wasm') ? DECODER_WASM_PATH : prefix + path,
        ...(source.wasmBinary ? { wasmBinary: source.wasmBinary } : {}),
      },
      fireImmediately: true,
    });
  } catch (err) {
    // The library keeps its failed instance; drop it so the next attempt instantiates anew.
    zxing.purgeZXingModule();
    throw err;
  }
  return async (frame) => {
    const results = await zxing.readBarcodes(frame as ImageData, DECODER_OPTIONS);
    const hit = results.find((r) => r.isValid && r.text !== '');
    return hit ? hit.text : null;
  };
}

/** Loads the decoder once per page; a failed load is forgotten so a later attempt starts afresh. */
export function loadDecoder(source: DecoderSource = {}): Promise<FrameDecoder> {
  if (!loading) {
    loading = load(source).catch((err: unknown) => {
      loading = null;
      throw err;
    });
  }
  return loading;
}
