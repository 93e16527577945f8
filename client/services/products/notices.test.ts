import { describe, expect, it } from 'vitest';
import type { FormField } from './form';
import { offlineNotice, unsentImagesNotice } from './notices';

describe('offlineNotice', () => {
  const split = (queued: FormField[], pending: FormField[]) => ({ queued, pending, changes: {} });
  it.each([
    {
      name: 'everything queued',
      queued: ['price', 'stock'],
      pending: [],
      notice: {
        tone: 'info',
        title: 'Saved offline',
        text: "Product changes are queued and will sync automatically when you're back online.",
      },
    },
    {
      name: 'some fields need the network',
      queued: ['price'],
      pending: ['images', 'vendor'],
      notice: {
        tone: 'warning',
        title: 'Saved offline',
        text: "Price will sync when you're back online. Images and vendor need a connection and stay unsaved here; save again when you're back online.",
      },
    },
    {
      name: 'nothing could be queued',
      queued: [],
      pending: ['options', 'variants'],
      notice: {
        tone: 'warning',
        title: 'Not saved',
        text: "You're offline. Variants needs a connection and stays unsaved here; save again when you're back online.",
      },
    },
  ] as const)('$name', ({ queued, pending, notice }) => {
    expect(offlineNotice(split([...queued], [...pending]))).toEqual(notice);
  });

  it('counts images left behind', () => {
    expect(unsentImagesNotice(2).text).toMatch(/^2 images could not be uploaded .* stay unsaved here/);
  });
});
