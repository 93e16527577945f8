import { describe, expect, it } from 'vitest';
import { draftParam, provideOrderDraftSource, resolveOrderDraft, HANDOFF_TEXT } from './handoff';

describe('draftParam', () => {
  it.each([
    ['', { kind: 'none' }],
    ['ivraOrderDraft=65f0a1b2c3d4e5f6a7b8c9d0', { kind: 'key', key: '65f0a1b2c3d4e5f6a7b8c9d0' }],
    ['ivraOrderDraft=', { kind: 'invalid' }],
    ['ivraOrderDraft=a&ivraOrderDraft=b', { kind: 'invalid' }],
  ])('%j', (query, want) => expect(draftParam(new URLSearchParams(query))).toEqual(want));
});

describe('resolveOrderDraft', () => {
  it('fails with the hand-off text until the assistant provides its drafts, and stops after it leaves', async () => {
    await expect(resolveOrderDraft('k')).rejects.toThrow(HANDOFF_TEXT.unable);
    const draft = { draft: { customer: null, lines: [], note: 'n' }, issues: [] };
    const remove = provideOrderDraftSource((key) =>
      key === 'k' ? Promise.resolve(draft) : Promise.reject(new Error('gone')),
    );
    await expect(resolveOrderDraft('k')).resolves.toBe(draft);
    remove();
    await expect(resolveOrderDraft('k')).rejects.toThrow(HANDOFF_TEXT.unable);
  });
});
