import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../../../services/api/http';
import { sellerAPI } from '../../../../../services/api/seller';
import { useToastStore } from '../../../../../components/ui/toastStore';
import { useAuthStore } from '../../../../../stores/auth';
import { PaymentsScreen } from './PaymentsScreen';
import { PayoutScreen } from './PayoutScreen';

type Reply = Awaited<ReturnType<typeof sellerAPI.getPayoutSettings>>;
const reply = (data: unknown) => ({ data, status: 200, headers: new Headers() }) as unknown as Reply;
const refused = (status: number, error: string) =>
  new ApiError(error, 'ERR_BAD_RESPONSE', { method: 'PUT', url: '/sellers/me/payout-settings' } as never, {
    status,
    data: { error },
    headers: new Headers(),
  });

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  useToastStore.setState({ toasts: [] });
});

describe('the payments screen', () => {
  it('puts the fee switch back and says so when the save fails; reloads the seller when it holds', async () => {
    vi.spyOn(sellerAPI, 'getPayoutSettings').mockResolvedValue(reply({ pass_fees_to_buyer: true }));
    vi.spyOn(sellerAPI, 'getProfile').mockResolvedValue(reply({ _id: 's1' }));
    const reload = vi.spyOn(useAuthStore.getState(), 'loadSellerProfile').mockResolvedValue();
    const update = vi
      .spyOn(sellerAPI, 'updatePayoutSettings')
      .mockRejectedValueOnce(refused(500, 'Provider unreachable'))
      .mockResolvedValueOnce(reply({ pass_fees_to_buyer: false }));
    render(
      <MemoryRouter>
        <PaymentsScreen />
      </MemoryRouter>,
    );
    const fees = await screen.findByRole('switch', { name: 'Pass transaction fees to buyer' });
    fireEvent.click(fees);
    await waitFor(() => expect(useToastStore.getState().toasts.at(-1)?.title).toBe('Error'));
    expect(useToastStore.getState().toasts.at(-1)?.description).toBe('Provider unreachable');
    expect(fees.getAttribute('aria-checked')).toBe('true');
    expect(reload).not.toHaveBeenCalled();

    fireEvent.click(fees);
    await waitFor(() => expect(reload).toHaveBeenCalledTimes(1));
    expect(update).toHaveBeenLastCalledWith({ pass_fees_to_buyer: false });
    expect(fees.getAttribute('aria-checked')).toBe('false');
  });
});

describe('the payout method screen', () => {
  it('asks for the password again after a 403 and sends the new one', async () => {
    vi.spyOn(sellerAPI, 'getPayoutSettings').mockResolvedValue(reply({}));
    vi.spyOn(sellerAPI, 'verifyPayoutPassword').mockResolvedValue(reply({ verified: true }));
    vi.spyOn(useAuthStore.getState(), 'loadSellerProfile').mockResolvedValue();
    const update = vi
      .spyOn(sellerAPI, 'updatePayoutSettings')
      .mockRejectedValueOnce(refused(403, 'The password is incorrect'))
      .mockResolvedValueOnce(reply({ payout_method: 'mpesa', mpesa_type: 'till', mpesa_phone: '123456' }));
    render(
      <MemoryRouter>
        <PayoutScreen />
      </MemoryRouter>,
    );
    const typePassword = async (text: string) => {
      const field = await screen.findByLabelText('Password');
      expect(field.getAttribute('type')).toBe('password');
      fireEvent.change(field, { target: { value: text } });
      fireEvent.submit(field.closest('form') as HTMLFormElement);
    };
    await typePassword('first-try');
    fireEvent.click(await screen.findByRole('radio', { name: 'M-Pesa' }));
    fireEvent.click(screen.getByRole('radio', { name: 'Till Number' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Till number' }), { target: { value: '123456' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save payout method' }));

    await screen.findByText('The password is incorrect');
    expect(screen.getByRole('dialog', { name: 'Confirm your password' })).toBeTruthy();
    await typePassword('second-try');
    await waitFor(() => expect(update).toHaveBeenCalledTimes(2));
    expect(update.mock.calls.map((c) => c[0].password)).toEqual(['first-try', 'second-try']);
    expect(update.mock.calls[1]?.[0]).toMatchObject({
      payout_method: 'mpesa',
      mpesa_type: 'till',
      mpesa_phone: '123456',
    });
    expect(JSON.stringify({ ...localStorage, ...sessionStorage })).not.toMatch(/first-try|second-try/);
  });
});
