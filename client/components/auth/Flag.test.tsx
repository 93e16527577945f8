import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Flag } from './Flag';
import { COUNTRIES } from './lib/countries';

describe('Flag', () => {
  it('draws a packed image for every country of the registration list', () => {
    const missing = COUNTRIES.filter((c) => {
      const { container, unmount } = render(<Flag code={c.code} />);
      const drawn = container.querySelector('svg.auth-flag') !== null;
      unmount();
      return !drawn;
    });
    expect(missing).toEqual([]);
  });

  it('leaves an empty space for a code it has no image of', () => {
    const { container } = render(<Flag code="XX" />);
    expect(container.querySelector('svg')).toBeNull();
    expect(container.querySelector('span.auth-flag')).not.toBeNull();
  });
});
