// Rules of the six-box one-time code entry, kept apart from the boxes so they can be tested alone.

export const CODE_LENGTH = 6;

export interface CodeState {
  digits: string[];
  /** The box that should hold the focus after the change. */
  focus: number;
}

export function emptyCode(length = CODE_LENGTH): string[] {
  return Array.from({ length }, () => '');
}

export function codeOf(digits: readonly string[]): string {
  return digits.join('');
}

export function isCodeComplete(digits: readonly string[]): boolean {
  return digits.length > 0 && digits.every((d) => /^\d$/.test(d));
}

/**
 * Text entered into box `index`: one digit fills the box and moves on; several digits (a paste, or an
 * autofill) fill from this box, or from the first box when they make a whole code.
 */
export function enterText(digits: readonly string[], index: number, text: string): CodeState {
  const incoming = text.replace(/\D/g, '');
  const next = [...digits];
  if (incoming === '') return { digits: next, focus: index };
  const start = incoming.length >= next.length ? 0 : index;
  const take = incoming.slice(0, next.length - start);
  for (let i = 0; i < take.length; i += 1) next[start + i] = take[i] ?? '';
  return { digits: next, focus: Math.min(start + take.length, next.length - 1) };
}

/** Backspace clears the box; in an empty box it moves back and clears that one. */
export function backspace(digits: readonly string[], index: number): CodeState {
  const next = [...digits];
  if (next[index]) {
    next[index] = '';
    return { digits: next, focus: index };
  }
  const prev = Math.max(index - 1, 0);
  next[prev] = '';
  return { digits: next, focus: prev };
}
