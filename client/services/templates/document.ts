// Wraps rendered sheets into one printable HTML document.
import { PRINT_CSS } from './css';
import { PACKED_FONT_CSS } from './fonts';
import { esc, safeUrl } from './html';

const SYSTEM_FAMILIES = new Set([
  '-apple-system',
  'blinkmacsystemfont',
  'segoe ui',
  'helvetica',
  'arial',
  'sans-serif',
  'serif',
  'monospace',
  'inherit',
  'system-ui',
]);

/**
 * The web-font service documents may load template fonts from. Empty by default: the app packs its
 * fonts, and a shop's device should not call out to a third party just to print.
 */
export function fontServiceHost(): string {
  return String(import.meta.env.VITE_FONT_SERVICE ?? '').replace(/\/+$/, '');
}

/** Families named in single quotes in the sheets' --font-family declarations, less the system ones. */
export function documentFontFamilies(html: string): string[] {
  const families = new Set<string>();
  for (const attr of html.matchAll(/style="([^"]*)"/g)) {
    const style = unescapeHtml(attr[1] ?? '');
    for (const decl of style.matchAll(/--font-family:((?:'(?:[^'\\]|\\.)*'|[^;'])*)/g)) {
      collect(decl[1] ?? '', families);
    }
  }
  return [...families];
}

function unescapeHtml(text: string): string {
  return text
    .replace(/&#39;/g, "'")
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
}

function collect(value: string, families: Set<string>): void {
  for (const quoted of value.matchAll(/'((?:[^'\\]|\\.)*)'/g)) {
    const name = (quoted[1] ?? '').replace(/\\(.)/g, '$1');
    if (name && !SYSTEM_FAMILIES.has(name.toLowerCase())) families.add(name);
  }
}

export function fontStylesheetUrl(service: string, family: string): string {
  return `${service}/css2?family=${encodeURIComponent(family).replace(/%20/g, '+')}:wght@400;600;700&display=swap`;
}

function fontLinks(html: string, service: string): string {
  const origin = safeUrl(service);
  if (!origin) return '';
  const urls = documentFontFamilies(html).map((f) => fontStylesheetUrl(origin, f));
  if (urls.length === 0) return '';
  // Style sheets are attached only after the page has loaded, so neither printing nor the preview
  // ever waits on the font service; text shows in the fallback fonts until they arrive.
  const list = JSON.stringify(urls).replace(/</g, '\\u003c');
  return (
    `<link rel="preconnect" href="${esc(origin)}">` +
    `<link rel="preconnect" href="${esc(origin)}" crossorigin>` +
    `<script>window.addEventListener('load',function(){${list}.forEach(function(h){var l=document.createElement('link');l.rel='stylesheet';l.href=h;document.head.appendChild(l);});});</script>`
  );
}

// Scales a preview so the first sheet (plus 24 px) fits the frame; printing always uses zoom 1.
const FIT_SCRIPT = `<script>(function(){
var b=document.body;
function fit(){var s=document.querySelector('.sheet');if(!s)return;b.style.zoom='1';
var z=Math.min(1,window.innerWidth/(s.offsetWidth+24),window.innerHeight/(s.offsetHeight+24));b.style.zoom=String(z>0?z:1);}
window.addEventListener('load',fit);window.addEventListener('resize',fit);
window.addEventListener('beforeprint',function(){b.style.zoom='1';});window.addEventListener('afterprint',fit);
Array.prototype.forEach.call(document.images,function(i){if(!i.complete)i.addEventListener('load',fit);});
if(document.fonts&&document.fonts.ready)document.fonts.ready.then(fit);
fit();})();</script>`;

export interface WrapOptions {
  /** Web-font service address; defaults to the build setting (empty: no web fonts). */
  fontService?: string;
}

export function wrapDocument(
  sheets: string | string[],
  title: string,
  fit = false,
  options: WrapOptions = {},
): string {
  const body = Array.isArray(sheets) ? sheets.join('') : sheets;
  const service = options.fontService ?? fontServiceHost();
  return (
    '<!doctype html><html><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width, initial-scale=1">' +
    `<title>${esc(title)}</title>` +
    (service ? fontLinks(body, service) : '') +
    `<style>${PACKED_FONT_CSS}\n${PRINT_CSS}</style></head><body>${body}${fit ? FIT_SCRIPT : ''}</body></html>`
  );
}
