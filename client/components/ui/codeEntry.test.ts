import { describe, expect, it } from 'vitest';
import { backspace, codeOf, emptyCode, enterText, isCodeComplete } from './codeEntry';

const boxes = (s: string) => s.split('').map((c) => (c === '_' ? '' : c));

describe('enterText', () => {
  it.each([
    // start boxes, box, text, boxes after, focus after
    ['______', 0, '123456', '123456', 5],
    ['______', 3, '12', '___12_', 5],
    ['______', 3, '123456', '123456', 5],
    ['______', 2, '1234567', '123456', 5],
    ['______', 4, '789', '____78', 5],
    ['9_____', 1, '5', '95____', 2],
    ['______', 0, '12-34', '1234__', 4],
    ['1_____', 1, 'ab', '1_____', 1],
    ['12345_', 5, '6', '123456', 5],
    ['123456', 2, '0', '120456', 3],
  ])('%s, box %i, "%s" gives %s', (start, index, text, after, focus) => {
    const result = enterText(boxes(start), index, text);
    expect(result.digits).toEqual(boxes(after));
    expect(result.focus).toBe(focus);
  });
});

describe('backspace', () => {
  it.each([
    ['123___', 2, '12____', 2],
    ['123___', 3, '12____', 2],
    ['123___', 1, '1_3___', 1],
    ['______', 0, '______', 0],
  ])('%s at box %i gives %s', (start, index, after, focus) => {
    const result = backspace(boxes(start), index);
    expect(result.digits).toEqual(boxes(after));
    expect(result.focus).toBe(focus);
  });
});

describe('isCodeComplete', () => {
  it('needs a digit in every box', () => {
    expect(isCodeComplete(boxes('123456'))).toBe(true);
    expect(isCodeComplete(boxes('12345_'))).toBe(false);
    expect(isCodeComplete(emptyCode())).toBe(false);
    expect(codeOf(boxes('123456'))).toBe('123456');
  });
});
