import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { sellerAPI } from '../../../../services/api/seller';
import { useAuthStore } from '../../../../stores/auth';
import { useUnsavedChangesStore } from '../../../../stores/unsavedChanges';
import { CheckoutSettingsScreen, CustomerSettingsScreen } from './CheckoutScreens';

type Reply = Awaited<ReturnType<typeof sellerAPI.updateProfile>>;

function sellerWith(fields: Record<string, unknown>) {
  useAuthStore.setState({ seller: { _id: 's1', store_name: 'Duka', ...fields } });
}

/** Saves through the unsaved-changes bar; answers the body sent. */
async function saveThroughBar(): Promise<Record<string, unknown>> {
  const update = vi
    .spyOn(sellerAPI, 'updateProfile')
    .mockImplementation(async (body) => ({ data: { _id: 's1', ...body } }) as unknown as Reply);
  await act(async () => {
    await useUnsavedChangesStore.getState().onSave?.();
  });
  return update.mock.calls[0]?.[0] as Record<string, unknown>;
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  useUnsavedChangesStore.getState().clear();
});

describe('checkout settings', () => {
  it('a seller without checkout shows the defaults with nothing to save', () => {
    sellerWith({});
    render(<CheckoutSettingsScreen />);
    expect(screen.getByRole('radio', { name: /Phone number/ }).getAttribute('aria-checked')).toBe('true');
    expect(screen.getByRole('button', { name: 'Company name: Hidden. Change' })).toBeTruthy();
    expect(useUnsavedChangesStore.getState().isDirty).toBe(false);
  });

  it('three taps bring the company name back to hidden and clean again', () => {
    sellerWith({});
    render(<CheckoutSettingsScreen />);
    fireEvent.click(screen.getByRole('button', { name: /Company name/ }));
    expect(useUnsavedChangesStore.getState().isDirty).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: /Company name/ }));
    fireEvent.click(screen.getByRole('button', { name: /Company name/ }));
    expect(screen.getByRole('button', { name: 'Company name: Hidden. Change' })).toBeTruthy();
    expect(useUnsavedChangesStore.getState().isDirty).toBe(false);
  });

  it('a cleared tip field is saved as 0', async () => {
    sellerWith({ checkout: { tipping_enabled: true, tipping_options: [5, 10, 15] } });
    render(<CheckoutSettingsScreen />);
    fireEvent.change(screen.getByLabelText('Tip option 2'), { target: { value: '' } });
    const body = await saveThroughBar();
    expect(body).toEqual({ checkout: expect.objectContaining({ tipping_options: [5, 0, 15] }) });
    expect(useUnsavedChangesStore.getState().isDirty).toBe(false);
  });
});

describe('customer settings', () => {
  it('loads and saves SMS marketing as disabled, and keeps hidden login settings', async () => {
    sellerWith({
      customer_config: { sms_marketing: 'opt_in', account_mode: 'optional', login_method: 'email_password' },
    });
    render(<CustomerSettingsScreen />);
    fireEvent.click(screen.getByRole('radio', { name: /^Disabled/ }));
    expect(screen.queryByRole('radio', { name: /Email \+ password/ })).toBeNull();
    const body = await saveThroughBar();
    expect(body).toEqual({
      customer_config: expect.objectContaining({
        account_mode: 'disabled',
        login_method: 'email_password',
        sms_marketing: 'disabled',
        allow_returns: true,
      }),
    });
  });
});
