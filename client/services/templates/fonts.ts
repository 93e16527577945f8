// The app's own copy of the default document font, so printed documents use it without any
// web-font service. The addresses are the packed asset paths, which the print frame resolves
// against the app's page.
import regular from '@fontsource/plus-jakarta-sans/files/plus-jakarta-sans-latin-400-normal.woff2?url';
import semibold from '@fontsource/plus-jakarta-sans/files/plus-jakarta-sans-latin-600-normal.woff2?url';
import bold from '@fontsource/plus-jakarta-sans/files/plus-jakarta-sans-latin-700-normal.woff2?url';

const FACES: [number, string][] = [
  [400, regular],
  [600, semibold],
  [700, bold],
];

export const PACKED_FONT_CSS = FACES.map(
  ([weight, url]) =>
    `@font-face{font-family:'Plus Jakarta Sans';font-style:normal;font-weight:${weight};font-display:swap;src:url(${JSON.stringify(url)}) format('woff2');}`,
).join('\n');
