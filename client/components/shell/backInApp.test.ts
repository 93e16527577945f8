import { describe, expect, it } from 'vitest';
import { hasInAppHistory } from './backInApp';

describe('hasInAppHistory', () => {
  it.each([
    [null, false],
    [{}, false],
    [{ idx: 0 }, false],
    [{ idx: '3' }, false],
    [{ idx: 1 }, true],
    [{ idx: 7, key: 'k' }, true],
  ])('history state %j → %s', (state, expected) => {
    expect(hasInAppHistory(state)).toBe(expected);
  });
});
