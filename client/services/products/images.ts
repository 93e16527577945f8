// Image checks and the resize and re-encode done before an upload. The canvas work comes in through
// `ImageCodec`, so the rules (limits, halving steps, the quality ladder) are tested without a browser.

export type ImageContext = 'logo' | 'favicon' | 'hero' | 'product' | 'section-bg' | 'column' | 'general';

export interface ImageGuideline {
  label: string;
  maxWidth: number;
  maxHeight: number;
  maxBytes: number;
  description: string;
}

export const IMAGE_GUIDELINES: Readonly<Record<ImageContext, ImageGuideline>> = {
  logo: {
    label: 'Logo',
    maxWidth: 400,
    maxHeight: 200,
    maxBytes: 204800,
    description: 'Recommended: 400 x 200px, under 200 KB',
  },
  favicon: {
    label: 'Favicon',
    maxWidth: 180,
    maxHeight: 180,
    maxBytes: 102400,
    description: 'Recommended: 180 x 180px, under 100 KB',
  },
  hero: {
    label: 'Hero / Banner',
    maxWidth: 1920,
    maxHeight: 1080,
    maxBytes: 4194304,
    description: 'Recommended: 1920 x 1080px, under 4 MB',
  },
  product: {
    label: 'Product',
    maxWidth: 1200,
    maxHeight: 1200,
    maxBytes: 1048576,
    description: 'Recommended: 1200 x 1200px, under 1 MB',
  },
  'section-bg': {
    label: 'Section background',
    maxWidth: 1920,
    maxHeight: 1080,
    maxBytes: 2097152,
    description: 'Recommended: 1920 x 1080px, under 2 MB',
  },
  column: {
    label: 'Column',
    maxWidth: 800,
    maxHeight: 800,
    maxBytes: 512000,
    description: 'Recommended: 800 x 800px, under 500 KB',
  },
  general: {
    label: 'Image',
    maxWidth: 2000,
    maxHeight: 2000,
    maxBytes: 2097152,
    description: 'Recommended: max 2000 x 2000px, under 2 MB',
  },
};

export const ALLOWED_TYPES: readonly string[] = ['image/jpeg', 'image/png', 'image/webp', 'image/gif'];
export const MAX_FILE_SIZE = 10485760;
export const ENCODE_QUALITIES = [0.92, 0.85, 0.78] as const;

export function formatBytes(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1048576) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1048576).toFixed(1)} MB`;
}

export interface Dimensions {
  width: number;
  height: number;
}

export interface ImageCheck {
  valid: boolean;
  errors: string[];
  warnings: string[];
}

/** The canvas facility the resize needs; `browserCodec` is the real one. */
export interface ImageCodec<S = unknown> {
  decode(file: Blob): Promise<S & Dimensions>;
  /** A canvas of the size with the source drawn on it, smoothed at high quality. */
  draw(source: S & Dimensions, width: number, height: number): S & Dimensions;
  encode(image: S & Dimensions, type: string, quality: number): Promise<Blob | null>;
  canEncodeWebp(): boolean;
}

export async function validateImage(
  file: File,
  context: ImageContext = 'general',
  dimensionsOf: (file: File) => Promise<Dimensions> = getImageDimensions,
): Promise<ImageCheck> {
  const name = `"${file.name}"`;
  const guide = IMAGE_GUIDELINES[context];
  if (!ALLOWED_TYPES.includes(file.type))
    return {
      valid: false,
      errors: [`${name} is not a supported format. Use JPEG, PNG, WebP, or GIF.`],
      warnings: [],
    };
  if (file.size > MAX_FILE_SIZE)
    return {
      valid: false,
      errors: [`${name} is ${formatBytes(file.size)} — maximum is 10 MB.`],
      warnings: [],
    };
  const warnings: string[] = [];
  if (file.size > guide.maxBytes)
    warnings.push(
      `${name} (${formatBytes(file.size)}) exceeds the recommended ${formatBytes(guide.maxBytes)}. It will be compressed automatically.`,
    );
  if (file.type !== 'image/gif') {
    try {
      const { width, height } = await dimensionsOf(file);
      if (width > guide.maxWidth * 2 || height > guide.maxHeight * 2)
        warnings.push(
          `${name} is ${width} x ${height}px — it will be resized to fit ${guide.maxWidth} x ${guide.maxHeight}px.`,
        );
    } catch {
      // An image the page cannot measure is still uploaded; the service has the last word.
    }
  }
  return { valid: true, errors: [], warnings };
}

/** The sizes the image passes through: halved while at least twice the target both ways, then the target. */
export function resizeSteps(from: Dimensions, to: Dimensions): Dimensions[] {
  const steps: Dimensions[] = [];
  let { width, height } = from;
  while (width >= to.width * 2 && height >= to.height * 2) {
    width = Math.max(to.width, Math.round(width / 2));
    height = Math.max(to.height, Math.round(height / 2));
    if (width === to.width && height === to.height) break;
    steps.push({ width, height });
  }
  steps.push({ ...to });
  return steps;
}

function renamed(name: string, extension: string): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}${extension}`;
}

export async function compressImage<S>(
  file: File,
  context: ImageContext = 'general',
  codec: ImageCodec<S> = browserCodec() as unknown as ImageCodec<S>,
): Promise<File> {
  if (file.type === 'image/gif') return file;
  const guide = IMAGE_GUIDELINES[context];
  try {
    const source = await codec.decode(file);
    const scale = Math.min(1, guide.maxWidth / source.width, guide.maxHeight / source.height);
    if (scale === 1 && file.size <= guide.maxBytes) return file;
    const target = { width: Math.round(source.width * scale), height: Math.round(source.height * scale) };
    let image = source;
    for (const step of resizeSteps(source, target)) image = codec.draw(image, step.width, step.height);
    const webp = codec.canEncodeWebp();
    const type = webp ? 'image/webp' : 'image/jpeg';
    let encoded: Blob | null = null;
    for (const quality of ENCODE_QUALITIES) {
      encoded = await codec.encode(image, type, quality);
      if (!encoded || encoded.size <= guide.maxBytes) break;
    }
    if (!encoded || encoded.size >= file.size) return file;
    return new File([encoded], renamed(file.name, webp ? '.webp' : '.jpg'), { type });
  } catch {
    return file;
  }
}

export async function getImageDimensions(file: Blob): Promise<Dimensions> {
  const bitmap = await createImageBitmap(file);
  const size = { width: bitmap.width, height: bitmap.height };
  bitmap.close();
  return size;
}

type CanvasSource = { canvas: HTMLCanvasElement | ImageBitmap } & Dimensions;

let webpSupport: boolean | null = null;

/** Resizing and encoding on a canvas of the page. */
export function browserCodec(): ImageCodec<CanvasSource> {
  return {
    async decode(file) {
      const bitmap = await createImageBitmap(file);
      return { canvas: bitmap, width: bitmap.width, height: bitmap.height };
    },
    draw(source, width, height) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const ctx = canvas.getContext('2d');
      if (!ctx) throw new Error('no 2d canvas');
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(source.canvas, 0, 0, width, height);
      return { canvas, width, height };
    },
    encode(image, type, quality) {
      const canvas = image.canvas;
      if (!(canvas instanceof HTMLCanvasElement)) return Promise.resolve(null);
      return new Promise((resolve) => canvas.toBlob(resolve, type, quality));
    },
    canEncodeWebp() {
      if (webpSupport === null) {
        const probe = document.createElement('canvas');
        probe.width = 1;
        probe.height = 1;
        webpSupport = probe.toDataURL('image/webp').startsWith('data:image/webp');
      }
      return webpSupport;
    },
  };
}

/** The list with the item at `from` moved to `to`. */
export function moveItem<T>(items: readonly T[], from: number, to: number): T[] {
  if (from === to || from < 0 || from >= items.length || to < 0 || to >= items.length) return [...items];
  const next = [...items];
  const [moved] = next.splice(from, 1);
  if (moved !== undefined) next.splice(to, 0, moved);
  return next;
}
