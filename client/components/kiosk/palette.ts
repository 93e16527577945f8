// The kiosk painted in the storefront's colours, kept readable: a frame colour dark enough for text,
// and the text colours chosen by its luminance.

export interface KioskPalette {
  frame: string;
  onFrame: string;
  onFrameFaded: string;
  overlay: string;
  soft: string;
  softText: string;
}

export const KIOSK_FALLBACK_PALETTE: Readonly<KioskPalette> = Object.freeze({
  frame: '#004C3F',
  onFrame: '#FFFFFF',
  onFrameFaded: 'rgba(255,255,255,0.75)',
  overlay: 'rgba(255,255,255,0.1)',
  soft: '#F1F8F5',
  softText: '#B4FED2',
});

type Rgb = [number, number, number];

/** "#abc", "abc", "#aabbcc" or "aabbcc" (trimmed) as channels; null for anything else. */
export function parseHexColor(value: unknown): Rgb | null {
  if (typeof value !== 'string') return null;
  let text = value.trim();
  if (text.startsWith('#')) text = text.slice(1);
  if (/^[0-9a-fA-F]{3}$/.test(text)) text = [...text].map((c) => c + c).join('');
  if (!/^[0-9a-fA-F]{6}$/.test(text)) return null;
  return [0, 2, 4].map((i) => Number.parseInt(text.slice(i, i + 2), 16)) as Rgb;
}

/** WCAG relative luminance of an sRGB colour. */
export function relativeLuminance([r, g, b]: Rgb): number {
  const lin = (c: number) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

const toHex = (rgb: Rgb) =>
  `#${rgb
    .map((c) =>
      Math.min(255, Math.max(0, Math.round(c)))
        .toString(16)
        .padStart(2, '0'),
    )
    .join('')}`.toUpperCase();

function mix(rgb: Rgb, towards: number, amount: number): string {
  return toHex(rgb.map((c) => c + (towards - c) * amount) as Rgb);
}

const FRAME_MAX_LUMINANCE = 0.7;
const DARK_FRAME_LUMINANCE = 0.179;

export function resolveKioskPalette(colors: Record<string, unknown> | null | undefined): KioskPalette {
  if (!parseHexColor(colors?.primary)) return { ...KIOSK_FALLBACK_PALETTE };
  const frame =
    [colors?.primary, colors?.accent, KIOSK_FALLBACK_PALETTE.frame]
      .map(parseHexColor)
      .find((rgb): rgb is Rgb => rgb !== null && relativeLuminance(rgb) <= FRAME_MAX_LUMINANCE) ??
    (parseHexColor(KIOSK_FALLBACK_PALETTE.frame) as Rgb);
  const dark = relativeLuminance(frame) <= DARK_FRAME_LUMINANCE;
  return {
    frame: toHex(frame),
    onFrame: dark ? '#FFFFFF' : '#111827',
    onFrameFaded: dark ? 'rgba(255,255,255,0.75)' : 'rgba(17,24,39,0.7)',
    overlay: dark ? 'rgba(255,255,255,0.1)' : 'rgba(0,0,0,0.08)',
    soft: mix(frame, 255, 0.93),
    softText: dark ? mix(frame, 255, 0.65) : mix(frame, 0, 0.55),
  };
}
