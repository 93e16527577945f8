// The design tokens every screen uses; nothing else in the client names a colour, a step or a size.

export const colors = {
  primary: '#7cc644',
  success: '#008060',
  warning: '#B98900',
  error: '#D72C0D',
  info: '#2C6ECB',
  text: '#202223',
  textSubdued: '#5F6368',
  background: '#F6F6F7',
  surface: '#FFFFFF',
  border: '#E1E3E5',
  stackBackground: '#f1f1f1',
  black: '#000000',
  white: '#FFFFFF',
  // Darker forms of the tone colours for text and small marks on light backgrounds, where the
  // tones themselves fall short of a 4.5:1 contrast (the brand green gives only 2.1:1 on white).
  primaryText: '#2F6B14',
  successText: '#006B51',
  warningText: '#7A5A00',
  errorText: '#B42309',
  infoText: '#1F5199',
} as const;

/** Spacing steps, in pixels. */
export const space = [2, 4, 8, 12, 16, 20, 24, 32, 40, 48, 64, 80] as const;

export const radii = { xs: 4, sm: 6, md: 10, lg: 14, xl: 18, xxl: 24, xxxl: 32, full: 9999 } as const;

export const fontSizes = [10, 12, 14, 16, 18, 20, 24, 30, 36, 48] as const;

export const fontFamily = "'Plus Jakarta Sans', system-ui, sans-serif";

export const fontWeights = { regular: 400, medium: 500, semibold: 600, bold: 700, extrabold: 800 } as const;

export type ColorName = keyof typeof colors;
