import { describe, expect, it } from 'vitest';
import { responsiveFor } from './responsive';

describe('responsiveFor', () => {
  it.each([
    [390, 'mobile', 2, 390],
    [767, 'mobile', 2, 767],
    [768, 'tablet', 3, 768],
    [1023, 'tablet', 3, 1023],
    [1024, 'desktop', 4, 784],
    [1920, 'desktop', 4, 1680],
  ])('%i wide is %s with %i columns and %i of content', (width, layout, columns, content) => {
    expect(responsiveFor(width, 800)).toMatchObject({ layout, gridColumns: columns, contentWidth: content });
  });
});
