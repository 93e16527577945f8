import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Customer } from '../../../../services/records';
import { useUnsavedChangesStore } from '../../../../stores/unsavedChanges';
import { ContactCard, NotesPanel, type Save } from './Cards';

const customer: Customer = { _id: 'c'.repeat(24), first_name: 'Amina', phone: '+254700000001', notes: 'Old' };
const store = useUnsavedChangesStore.getState;

afterEach(() => {
  cleanup();
  store().clear();
});

describe("the customer page's edits on the shell's bar", () => {
  it('registers the contact form only once a field differs, and saves it through the bar', async () => {
    const save = vi.fn<Save>().mockResolvedValue({ ok: true, offline: false });
    render(<ContactCard customer={customer} save={save} />);
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    expect(store().isDirty).toBe(false);

    fireEvent.change(screen.getByLabelText('KRA PIN (e.g. P051234567X)'), {
      target: { value: 'p051234567x' },
    });
    expect(store().isDirty).toBe(true);
    await act(() => store().onSave?.());
    expect(save).toHaveBeenCalledWith(expect.objectContaining({ kra_pin: 'P051234567X' }));
    expect(store().isDirty).toBe(false);
    expect(screen.queryByLabelText('KRA PIN (e.g. P051234567X)')).toBeNull();
  });

  it('keeps a refused contact dirty with its message, and discards back to the record', async () => {
    const save = vi.fn<Save>().mockResolvedValue({ ok: false, error: 'Phone already in use' });
    render(<ContactCard customer={customer} save={save} />);
    fireEvent.click(screen.getByRole('button', { name: 'Edit' }));
    fireEvent.change(screen.getByLabelText('Phone'), { target: { value: '+254700000002' } });
    await act(() => store().onSave?.());
    expect(screen.getByText('Phone already in use')).toBeTruthy();
    expect(store()).toMatchObject({ isDirty: true, isSaving: false });

    await act(() => store().onDiscard?.());
    expect(store().isDirty).toBe(false);
    expect(screen.getByText('+254700000001')).toBeTruthy();
  });

  it('discards a typed note back to the saved one, and saves a new one', async () => {
    const save = vi.fn<Save>().mockResolvedValue({ ok: true, offline: false });
    const { rerender } = render(<NotesPanel customer={customer} save={save} />);
    const note = screen.getByLabelText<HTMLTextAreaElement>('Note');
    fireEvent.change(note, { target: { value: 'Draft' } });
    expect(store().isDirty).toBe(true);
    await act(() => store().onDiscard?.());
    expect(note.value).toBe('Old');
    expect(store().isDirty).toBe(false);

    fireEvent.change(note, { target: { value: 'Pays by M-Pesa' } });
    await act(() => store().onSave?.());
    expect(save).toHaveBeenCalledWith({ notes: 'Pays by M-Pesa' });
    // The page merges the saved note into the shown record.
    rerender(<NotesPanel customer={{ ...customer, notes: 'Pays by M-Pesa' }} save={save} />);
    expect(store().isDirty).toBe(false);
    expect(screen.getByText('Note saved.')).toBeTruthy();
  });
});
