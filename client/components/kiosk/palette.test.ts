import { describe, expect, it } from 'vitest';
import { KIOSK_FALLBACK_PALETTE, parseHexColor, relativeLuminance, resolveKioskPalette } from './palette';

describe('kiosk palette', () => {
  it.each([
    // colours, frame, dark text on it?
    ['no primary', {}, '#004C3F', false],
    ['invalid primary', { primary: 'blue', accent: '#000000' }, '#004C3F', false],
    ['dark primary', { primary: '#1a2b3c' }, '#1A2B3C', false],
    ['short form, spaces, no hash', { primary: '  08f ' }, '#0088FF', true],
    ['light primary falls to the accent', { primary: '#FFFFFF', accent: '#222' }, '#222222', false],
    [
      'light primary and accent fall to the fallback frame',
      { primary: '#fafafa', accent: '#eeeeee' },
      '#004C3F',
      false,
    ],
    ['brand green, mid luminance: dark text', { primary: '#7cc644' }, '#7CC644', true],
    ['luminance just above 0.179 keeps dark text', { primary: '#767676' }, '#767676', true],
    ['luminance just below 0.179 takes white text', { primary: '#757575' }, '#757575', false],
  ])('%s', (_, colors, frame, darkText) => {
    const p = resolveKioskPalette(colors);
    expect(p.frame).toBe(frame);
    expect(p.onFrame).toBe(darkText ? '#111827' : '#FFFFFF');
    expect(p.onFrameFaded).toBe(darkText ? 'rgba(17,24,39,0.7)' : 'rgba(255,255,255,0.75)');
    expect(p.overlay).toBe(darkText ? 'rgba(0,0,0,0.08)' : 'rgba(255,255,255,0.1)');
  });

  it('mixes the soft colours towards white, and the dark frame text towards white or black', () => {
    // Worked by hand: G of #004C3F is 76 + 179 × 0.93 = 242.47 (F2) and 76 + 179 × 0.65 = 192.35 (C0).
    expect(resolveKioskPalette({ primary: '#004C3F' })).toMatchObject({
      soft: '#EDF2F2',
      softText: '#A6C0BC',
    });
    expect(resolveKioskPalette({ primary: '#7cc644' })).toMatchObject({
      soft: '#F6FBF2',
      softText: '#38591F',
    });
    expect(resolveKioskPalette(null)).toEqual(KIOSK_FALLBACK_PALETTE);
  });

  it('measures WCAG luminance', () => {
    expect(relativeLuminance([255, 255, 255])).toBeCloseTo(1);
    expect(relativeLuminance([0, 0, 0])).toBe(0);
    expect(relativeLuminance(parseHexColor('#767676') ?? [0, 0, 0])).toBeGreaterThan(0.179);
    expect(parseHexColor('#12345')).toBeNull();
  });
});
