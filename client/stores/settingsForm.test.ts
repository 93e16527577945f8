import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../services/api/http';
import { createSettingsForm, settingsDiffer, type SettingsFormDeps } from './settingsForm';

interface Prefs {
  mode: string;
  tips: number[];
  nested: { on: boolean; name: string };
}

const DEFAULTS: Prefs = { mode: 'phone', tips: [5, 10, 15], nested: { on: false, name: 'x' } };

function fromSeller(value: unknown): Prefs {
  const v = (value ?? {}) as Partial<Prefs>;
  return { ...DEFAULTS, ...v, nested: { ...DEFAULTS.nested, ...v.nested } };
}

function setup(updateProfile: SettingsFormDeps['updateProfile']) {
  const deps = { updateProfile: vi.fn(updateProfile), setSeller: vi.fn() };
  const form = createSettingsForm<Prefs>({ field: 'prefs', fromSeller, saveFailure: 'Could not save' }, deps);
  form.getState().load({ _id: 's1', prefs: { mode: 'email' } });
  return { form, deps };
}

const reply = (prefs: unknown) => Promise.resolve({ data: { _id: 's1', store_name: 'Duka', prefs } });

describe('settingsDiffer', () => {
  it.each([
    ['same keys in another order', { a: 1, b: { c: 2, d: 3 } }, { b: { d: 3, c: 2 }, a: 1 }, false],
    ['a changed nested value', { a: 1, b: { c: 2 } }, { a: 1, b: { c: 3 } }, true],
    ['list order matters', { t: [5, 10] }, { t: [10, 5] }, true],
    ['an absent key equals an undefined one', { a: 1 }, { a: 1, b: undefined }, false],
    ['null is not absent', { a: 1 }, { a: 1, b: null }, true],
    ['0 is not false', { a: 0 }, { a: false }, true],
    ['a number is not its text', { a: 2000 }, { a: '2000' }, true],
  ])('%s', (_name, a, b, differ) => {
    expect(settingsDiffer(a, b)).toBe(differ);
  });
});

describe('settings form', () => {
  it('starts clean from a partial stored object and from none, and is dirty only while the copy differs', () => {
    const { form } = setup(() => reply(null));
    expect(form.getState()).toMatchObject({ isDirty: false, edited: { mode: 'email', tips: [5, 10, 15] } });
    form.getState().edit({ mode: 'both' });
    expect(form.getState().isDirty).toBe(true);
    form.getState().edit({ mode: 'email' });
    expect(form.getState().isDirty).toBe(false);

    form.getState().load({ _id: 's1' });
    expect(form.getState()).toMatchObject({ isDirty: false, edited: DEFAULTS });
  });

  it('saves only its own field, hands the answer to the session and takes it as both copies', async () => {
    const { form, deps } = setup(() => reply({ mode: 'both', nested: { on: true } }));
    form.getState().edit((p) => ({ ...p, mode: 'both', nested: { ...p.nested, on: true } }));
    await form.getState().save();
    expect(deps.updateProfile).toHaveBeenCalledWith({
      prefs: { mode: 'both', tips: [5, 10, 15], nested: { on: true, name: 'x' } },
    });
    expect(deps.setSeller).toHaveBeenCalledWith(expect.objectContaining({ _id: 's1', store_name: 'Duka' }));
    expect(form.getState()).toMatchObject({
      isDirty: false,
      isSaving: false,
      stored: { mode: 'both', nested: { on: true, name: 'x' } },
    });
  });

  it('keeps the edited copy when the answer has no object, and sends what toBody fixes', async () => {
    const deps = { updateProfile: vi.fn(() => Promise.resolve({ data: { _id: 's1' } })), setSeller: vi.fn() };
    const form = createSettingsForm<Prefs>(
      { field: 'prefs', fromSeller, toBody: (p) => ({ ...p, mode: 'phone' }) },
      deps,
    );
    form.getState().load({ _id: 's1' });
    form.getState().edit({ tips: [1, 2, 3] });
    await form.getState().save();
    expect(deps.updateProfile).toHaveBeenCalledWith({ prefs: expect.objectContaining({ mode: 'phone' }) });
    expect(form.getState()).toMatchObject({ isDirty: false, stored: { tips: [1, 2, 3] } });
  });

  it.each([
    ['the service says why', { error: 'Shipping rate too high' }, 'Shipping rate too high'],
    ['the service gives no words', {}, 'Could not save'],
  ])('a failed save raises, keeps the edits and shows the error: %s', async (_name, data, text) => {
    const request = { method: 'PUT' as const, url: '/sellers/me', headers: {} };
    const failure = new ApiError('Request failed', 'ERR_BAD_RESPONSE', request, {
      status: 400,
      data,
      headers: new Headers(),
    });
    const { form } = setup(() => Promise.reject(failure));
    form.getState().edit({ mode: 'both' });
    await expect(form.getState().save()).rejects.toBe(failure);
    expect(form.getState()).toMatchObject({
      isDirty: true,
      isSaving: false,
      error: text,
      edited: { mode: 'both' },
    });
  });

  it('discard returns to the stored copy; a reload while dirty keeps the edits', () => {
    const { form } = setup(() => reply(null));
    form.getState().edit({ mode: 'both' });
    form.getState().load({ _id: 's1', prefs: { mode: 'email', tips: [1, 1, 1] } });
    expect(form.getState()).toMatchObject({ isDirty: true, edited: { mode: 'both' } });
    form.getState().setError('Something');
    form.getState().discard();
    expect(form.getState()).toMatchObject({
      isDirty: false,
      error: null,
      edited: { mode: 'email', tips: [1, 1, 1] },
    });
  });

  it('runs one save at a time and keeps edits made while it ran', async () => {
    let finish: (v: { data: unknown }) => void = () => {};
    const { form, deps } = setup(() => new Promise((resolve) => (finish = resolve)));
    form.getState().edit({ mode: 'both' });
    const first = form.getState().save();
    const second = form.getState().save();
    expect(form.getState().isSaving).toBe(true);
    form.getState().edit({ tips: [7, 8, 9] });
    finish({ data: { _id: 's1', prefs: { mode: 'both' } } });
    await Promise.all([first, second]);
    expect(deps.updateProfile).toHaveBeenCalledTimes(1);
    expect(form.getState()).toMatchObject({ isDirty: true, edited: { mode: 'both', tips: [7, 8, 9] } });
  });
});
