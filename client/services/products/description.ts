// The product description is stored as HTML; older records hold plain text, which opens as paragraphs.

const LINK_SCHEMES = ['http:', 'https:', 'mailto:'];

function escapeHtml(value: string): string {
  return value.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// A stored value counts as HTML once it holds a tag; anything else is a shopkeeper's plain text.
function looksLikeHtml(value: string): boolean {
  return /<\/?[a-z][\s\S]*>/i.test(value);
}

/** What the rich-text editor opens with: HTML as stored, plain text as one paragraph per blank-line block. */
export function descriptionToEditorHtml(stored: string): string {
  if (stored.trim() === '') return '';
  if (looksLikeHtml(stored)) return stored;
  return stored
    .trim()
    .split(/\r?\n\s*\r?\n/)
    .map((block) => `<p>${escapeHtml(block.trim()).replace(/\r?\n/g, '<br>')}</p>`)
    .join('');
}

/** What the form holds after an edit: an emptied editor gives "" rather than an empty paragraph. */
export function descriptionFromEditor(html: string, isEmpty: boolean): string {
  return isEmpty ? '' : html;
}

/** Links keep only web and mail addresses; anything else (javascript:, data:, file:) is dropped. */
export function isAllowedLink(href: string): boolean {
  try {
    return LINK_SCHEMES.includes(new URL(href.trim()).protocol);
  } catch {
    return false;
  }
}

/** The description as text, for the search engine preview. */
export function descriptionText(stored: string): string {
  if (!looksLikeHtml(stored)) return stored;
  // Blocks and line breaks read as spaces, so "<h2>A</h2><p>B</p>" is "A B".
  const spaced = stored.replace(/<\/(p|h[1-6]|li)>|<br\s*\/?>/gi, '$& ');
  const doc = new DOMParser().parseFromString(spaced, 'text/html');
  return (doc.body.textContent ?? '').replace(/\s+/g, ' ').trim();
}
