// Text clean-up for the number, money and phone fields: what a keystroke or a paste may leave in the box.

/** Keeps digits and one decimal point, with at most `decimals` digits after it (0 = whole numbers). */
export function sanitizeDecimal(text: string, decimals: number, allowNegative = false): string {
  const negative = allowNegative && text.trim().startsWith('-');
  let seenPoint = false;
  let out = '';
  let fraction = 0;
  for (const ch of text.replace(/,/g, '')) {
    if (ch >= '0' && ch <= '9') {
      if (seenPoint) {
        if (fraction >= decimals) continue;
        fraction += 1;
      }
      out += ch;
    } else if (ch === '.' && decimals > 0 && !seenPoint) {
      seenPoint = true;
      out += out === '' ? '0.' : '.';
    }
  }
  return negative ? `-${out}` : out;
}

/** The number a cleaned box holds, or null while it holds none. */
export function parseDecimal(text: string): number | null {
  if (text === '' || text === '-' || text === '.' || text === '-0.') return null;
  const n = Number(text);
  return Number.isFinite(n) ? n : null;
}

/** Phone boxes keep digits, spaces and a leading plus. */
export function sanitizePhone(text: string): string {
  const trimmed = text.replace(/^\s+/, '');
  const plus = trimmed.startsWith('+') ? '+' : '';
  return plus + trimmed.replace(/[^\d ]/g, '').replace(/ {2,}/g, ' ');
}
