// Cell values as the import reads them. Validation and the product payload use these same readers, so a
// cell that passed review is never read differently when the product is built.

const NUMBER = /^[-+]?(\d+(\.\d*)?|\.\d+)$/;

/** A plain decimal ("12", "-3.5", ".5"); anything else ("12abc", "1,500", "") is not a number. */
export function parseNumber(text: string): number | null {
  const t = text.trim();
  return NUMBER.test(t) ? Number(t) : null;
}

const BOOLEAN_WORDS = new Set(['true', 'false', 'yes', 'no', '0', '1']);
const TRUE_WORDS = new Set(['true', 'yes', '1']);

export function isBooleanText(text: string): boolean {
  return BOOLEAN_WORDS.has(text.trim().toLowerCase());
}

/** Only true, yes and 1 (any case) are true. */
export function parseBoolean(text: string): boolean {
  return TRUE_WORDS.has(text.trim().toLowerCase());
}
