// @vitest-environment node
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { ZXING_WASM_SHA256 } from 'zxing-wasm/reader';
import { BENCH_CODE, ean13Frame, ean13Modules, measureFrameDecode } from './bench';
import { loadDecoder } from './decoder';

const packed = readFileSync(fileURLToPath(new URL('../../public/zxing_reader.wasm', import.meta.url)));
const wasmBinary = packed.buffer.slice(packed.byteOffset, packed.byteOffset + packed.byteLength);

describe('the packed decoder module', () => {
  it('is the build the pinned library expects', () => {
    expect(createHash('sha256').update(packed).digest('hex')).toBe(ZXING_WASM_SHA256);
  });

  it('reads an EAN-13 from a camera-sized frame and nothing from an empty one', async () => {
    const decode = await loadDecoder({ wasmBinary });
    expect(await decode(ean13Frame())).toBe(BENCH_CODE);
    const blank = { data: new Uint8ClampedArray(64 * 48 * 4).fill(200), width: 64, height: 48 };
    expect(await decode(blank)).toBeNull();
  });

  it('times a frame for the benchmark', async () => {
    const ms = await measureFrameDecode({ wasmBinary }, 1);
    expect(ms).toBeGreaterThan(0);
  });
});

describe('ean13Modules', () => {
  it.each<[string, boolean]>([
    [BENCH_CODE, true],
    ['5901234123457', true],
    ['5901234123458', false],
    ['590123412345', false],
    ['59012341234a7', false],
  ])('%s encodes: %s', (code, valid) => {
    const modules = ean13Modules(code);
    expect(modules !== null).toBe(valid);
    if (modules) expect(modules).toHaveLength(95);
  });
});
