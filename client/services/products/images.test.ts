import { describe, expect, it } from 'vitest';
import { compressImage, formatBytes, moveItem, resizeSteps, validateImage, type ImageCodec } from './images';

const MB = 1048576;

function fileOf(name: string, type: string, size: number): File {
  const file = new File(['x'], name, { type });
  Object.defineProperty(file, 'size', { value: size });
  return file;
}

describe('formatBytes', () => {
  it.each([
    [512, '512 B'],
    [1536, '1.5 KB'],
    [5 * MB, '5.0 MB'],
  ])('%d', (n, text) => expect(formatBytes(n)).toBe(text));
});

describe('validateImage', () => {
  const size = (width: number, height: number) => () => Promise.resolve({ width, height });
  it.each([
    {
      name: 'a type outside the list',
      file: fileOf('a.bmp', 'image/bmp', 10),
      check: {
        valid: false,
        errors: ['"a.bmp" is not a supported format. Use JPEG, PNG, WebP, or GIF.'],
        warnings: [],
      },
    },
    {
      name: 'a file over 10 MB',
      file: fileOf('big.png', 'image/png', 11 * MB),
      check: { valid: false, errors: ['"big.png" is 11.0 MB — maximum is 10 MB.'], warnings: [] },
    },
    {
      name: 'a 5 MB JPEG for a product',
      file: fileOf('shoe.jpg', 'image/jpeg', 5 * MB),
      check: {
        valid: true,
        errors: [],
        warnings: [
          '"shoe.jpg" (5.0 MB) exceeds the recommended 1.0 MB. It will be compressed automatically.',
        ],
      },
    },
  ])('$name', async ({ file, check }) => {
    expect(await validateImage(file, 'product', size(1000, 1000))).toEqual(check);
  });

  it('warns of an image over twice the context size, but not for a GIF or an unreadable one', async () => {
    const big = fileOf('p.png', 'image/png', 1000);
    expect((await validateImage(big, 'product', size(2401, 100))).warnings).toEqual([
      '"p.png" is 2401 x 100px — it will be resized to fit 1200 x 1200px.',
    ]);
    expect(
      (await validateImage(fileOf('g.gif', 'image/gif', 1000), 'product', size(5000, 5000))).warnings,
    ).toEqual([]);
    const unreadable = () => Promise.reject(new Error('decode'));
    expect(await validateImage(big, 'product', unreadable)).toEqual({
      valid: true,
      errors: [],
      warnings: [],
    });
  });
});

describe('resizeSteps', () => {
  it.each([
    [
      { width: 4800, height: 4800 },
      { width: 1200, height: 1200 },
      [
        [2400, 2400],
        [1200, 1200],
      ],
    ],
    [
      { width: 5000, height: 3000 },
      { width: 1200, height: 720 },
      [
        [2500, 1500],
        [1250, 750],
        [1200, 720],
      ],
    ],
    [{ width: 1300, height: 1300 }, { width: 1200, height: 1200 }, [[1200, 1200]]],
  ])('%j to %j', (from, to, steps) => {
    expect(resizeSteps(from, to).map((s) => [s.width, s.height])).toEqual(steps);
  });
});

// An encoder that answers each quality with a fixed size.
function fakeCodec(
  width: number,
  height: number,
  sizes: Record<number, number | null | undefined>,
  webp = true,
) {
  const tried: number[] = [];
  const drawn: [number, number][] = [];
  const codec: ImageCodec<object> = {
    decode: () => Promise.resolve({ width, height }),
    draw: (_s, w, h) => {
      drawn.push([w, h]);
      return { width: w, height: h };
    },
    encode: (_i, _type, quality) => {
      tried.push(quality);
      const size = sizes[quality];
      return Promise.resolve(size == null ? null : new Blob([new Uint8Array(size)]));
    },
    canEncodeWebp: () => webp,
  };
  return { codec, tried, drawn };
}

describe('compressImage', () => {
  const jpeg5mb = fileOf('shoe.jpg', 'image/jpeg', 5 * MB);

  it('re-encodes at the first quality that fits the context', async () => {
    const { codec, tried, drawn } = fakeCodec(3000, 2000, { 0.92: 2 * MB, 0.85: MB - 1, 0.78: 1 });
    const out = await compressImage(jpeg5mb, 'product', codec);
    expect(tried).toEqual([0.92, 0.85]);
    expect(drawn).toEqual([
      [1500, 1000],
      [1200, 800],
    ]);
    expect([out.name, out.type, out.size]).toEqual(['shoe.webp', 'image/webp', MB - 1]);
  });

  it('takes the 0.78 result when none fits, as JPEG when WebP cannot be encoded', async () => {
    const { codec, tried } = fakeCodec(1000, 1000, { 0.92: 3 * MB, 0.85: 2.5 * MB, 0.78: 2 * MB }, false);
    const out = await compressImage(jpeg5mb, 'product', codec);
    expect(tried).toEqual([0.92, 0.85, 0.78]);
    expect([out.name, out.type, out.size]).toEqual(['shoe.jpg', 'image/jpeg', 2 * MB]);
  });

  it.each([
    { name: 'a result not smaller than the input', sizes: { 0.92: 6 * MB, 0.85: 6 * MB, 0.78: 6 * MB } },
    { name: 'a failed encoding', sizes: { 0.92: null } },
  ])('keeps the file as chosen after $name', async ({ sizes }) => {
    const { codec } = fakeCodec(1000, 1000, sizes);
    expect(await compressImage(jpeg5mb, 'product', codec)).toBe(jpeg5mb);
  });

  it('leaves GIFs and small images that fit alone', async () => {
    const gif = fileOf('a.gif', 'image/gif', 5 * MB);
    const small = fileOf('a.png', 'image/png', 1000);
    const { codec, tried } = fakeCodec(800, 800, {});
    expect(await compressImage(gif, 'product', codec)).toBe(gif);
    expect(await compressImage(small, 'product', codec)).toBe(small);
    expect(tried).toEqual([]);
  });
});

describe('moveItem', () => {
  it.each([
    [0, 2, ['b', 'c', 'a']],
    [2, 0, ['c', 'a', 'b']],
    [1, 5, ['a', 'b', 'c']],
  ])('%d to %d', (from, to, out) => expect(moveItem(['a', 'b', 'c'], from, to)).toEqual(out));
});
