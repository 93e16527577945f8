// Decode time of one camera-sized frame, for the benchmark run. The frame is drawn here: an EAN-13
// label on a noisy grey scene, as a rear camera sees a product held up to it.

import { loadDecoder, type DecoderSource, type Frame } from './decoder';

export const BENCH_WIDTH = 1280;
export const BENCH_HEIGHT = 720;
export const BENCH_CODE = '4006381333931';

const L_CODES = [
  '0001101',
  '0011001',
  '0010011',
  '0111101',
  '0100011',
  '0110001',
  '0101111',
  '0111011',
  '0110111',
  '0001011',
];
const PARITY = [
  'LLLLLL',
  'LLGLGG',
  'LLGGLG',
  'LLGGGL',
  'LGLLGG',
  'LGGLLG',
  'LGGGLL',
  'LGLGLG',
  'LGLGGL',
  'LGGLGL',
];

const invert = (bits: string) => [...bits].map((b) => (b === '1' ? '0' : '1')).join('');

/** The 95 modules of an EAN-13 symbol, "1" for a bar; null unless 13 digits with a right check digit. */
export function ean13Modules(code: string): string | null {
  if (!/^\d{13}$/.test(code)) return null;
  const digits = [...code].map(Number);
  const sum = digits.slice(0, 12).reduce((acc, d, i) => acc + d * (i % 2 === 0 ? 1 : 3), 0);
  if ((10 - (sum % 10)) % 10 !== digits[12]) return null;
  const parity = PARITY[digits[0] ?? 0] ?? '';
  let bits = '101';
  digits.slice(1, 7).forEach((d, i) => {
    const l = L_CODES[d] ?? '';
    bits += parity[i] === 'G' ? [...invert(l)].reverse().join('') : l;
  });
  bits += '01010';
  for (const d of digits.slice(7)) bits += invert(L_CODES[d] ?? '');
  return bits + '101';
}

/** A BENCH_WIDTH × BENCH_HEIGHT RGBA frame showing the code on a white label. */
export function ean13Frame(code: string = BENCH_CODE, width = BENCH_WIDTH, height = BENCH_HEIGHT): Frame {
  const modules = ean13Modules(code);
  if (!modules) throw new Error(`${code} is not a valid EAN-13 code`);
  const data = new Uint8ClampedArray(width * height * 4);
  const moduleWidth = 4;
  const barsWidth = modules.length * moduleWidth;
  const label = {
    x: Math.round((width - barsWidth) / 2) - 12 * moduleWidth,
    y: Math.round(height / 2) - 120,
  };
  const labelWidth = barsWidth + 24 * moduleWidth;
  const barsX = label.x + 12 * moduleWidth;
  let seed = 12345;
  const noise = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return (seed >> 16) % 24;
  };
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const onLabel = x >= label.x && x < label.x + labelWidth && y >= label.y && y < label.y + 240;
      const m = Math.floor((x - barsX) / moduleWidth);
      const bar =
        onLabel &&
        y >= label.y + 20 &&
        y < label.y + 220 &&
        m >= 0 &&
        m < modules.length &&
        modules[m] === '1';
      const v = bar ? 30 + noise() : onLabel ? 225 + noise() : 110 + 3 * noise();
      const i = (y * width + x) * 4;
      data[i] = v;
      data[i + 1] = v;
      data[i + 2] = v;
      data[i + 3] = 255;
    }
  }
  return { data, width, height };
}

/**
 * Milliseconds to decode one 1280 × 720 frame: the median of `runs` decodes after a warm-up decode
 * that must read the code back. In a page the packed decoder is used; elsewhere pass its bytes.
 */
export async function measureFrameDecode(source: DecoderSource = {}, runs = 7): Promise<number> {
  const decode = await loadDecoder(source);
  const frame = ean13Frame();
  const read = await decode(frame);
  if (read !== BENCH_CODE) throw new Error(`the bench frame decoded as ${String(read)}`);
  const times: number[] = [];
  for (let i = 0; i < Math.max(1, runs); i++) {
    const start = performance.now();
    await decode(frame);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}
