import { describe, expect, it } from 'vitest';
import { isPayKey, isTypingTarget } from './TillHelp';

describe('till shortcuts', () => {
  it.each<[string, Partial<KeyboardEvent>, boolean]>([
    ['F2', { key: 'F2' }, true],
    ['Ctrl+Enter', { key: 'Enter', ctrlKey: true }, true],
    ['Cmd+Enter', { key: 'Enter', metaKey: true }, true],
    ['Enter alone', { key: 'Enter' }, false],
    ['Ctrl+F2', { key: 'F2', ctrlKey: true }, false],
    ['Alt+Ctrl+Enter', { key: 'Enter', ctrlKey: true, altKey: true }, false],
  ])('%s is the pay key: %s', (_name, e, pay) => {
    expect(isPayKey({ ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, key: '', ...e })).toBe(
      pay,
    );
  });

  it('waits while a text field is typed into, not while a button or a box has the focus', () => {
    const make = (html: string) => {
      document.body.innerHTML = html;
      return document.body.firstElementChild;
    };
    expect(isTypingTarget(make('<input type="search">'))).toBe(true);
    expect(isTypingTarget(make('<input>'))).toBe(true);
    expect(isTypingTarget(make('<textarea></textarea>'))).toBe(true);
    expect(isTypingTarget(make('<input type="checkbox">'))).toBe(false);
    expect(isTypingTarget(make('<button>Add</button>'))).toBe(false);
    expect(isTypingTarget(document.body)).toBe(false);
  });
});
