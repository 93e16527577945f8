import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { sellerAPI } from '../../../../../services/api/seller';
import { useAuthStore } from '../../../../../stores/auth';
import { GeneralScreen } from './GeneralScreen';

type Reply = Awaited<ReturnType<typeof sellerAPI.updateProfile>>;
const SELLER = {
  _id: '0123456789abcdef01234567',
  store_name: 'Mama Njeri Duka',
  email: 'owner@duka.test',
  business_email: '',
  phone: '+254712345678',
  currency: 'KES',
  unit_system: 'metric',
  weight_unit: 'g',
  order_prefix: '#',
  order_suffix: '',
  tax_id: '',
};

let update: ReturnType<typeof vi.fn>;

beforeEach(() => {
  useAuthStore.setState({ seller: { ...SELLER } });
  // The service answers the record with the change applied, as it does.
  update = vi.fn((body: Record<string, unknown>) =>
    Promise.resolve({
      data: { ...useAuthStore.getState().seller, ...body },
      status: 200,
      headers: new Headers(),
    } as unknown as Reply),
  );
  vi.spyOn(sellerAPI, 'updateProfile').mockImplementation(
    update as unknown as typeof sellerAPI.updateProfile,
  );
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const row = (name: RegExp) => screen.getByRole('button', { name });

describe('store defaults', () => {
  it('sends the weight unit of the imperial system with it', async () => {
    render(<GeneralScreen />);
    fireEvent.click(row(/^Unit system/));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Imperial system' }));
    await waitFor(() => expect(update).toHaveBeenCalledWith({ unit_system: 'imperial', weight_unit: 'lb' }));
    await screen.findByRole('button', { name: /^Default weight unit.*Pound \(lb\)/ });
  });

  it('asks nothing when the chosen currency is the current one, and saves it unchanged', async () => {
    render(<GeneralScreen />);
    fireEvent.click(row(/^Store currency/));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'KES (KSh)' }));
    await waitFor(() => expect(update).toHaveBeenCalledWith({ currency: 'KES' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
  });
});

describe('order ID and KRA PIN', () => {
  it('sends nothing for an unchanged prefix, and both fields for a new suffix', async () => {
    render(<GeneralScreen />);
    fireEvent.blur(screen.getByLabelText('Prefix'));
    expect(update).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText('Suffix'), { target: { value: '-KE' } });
    screen.getByText(/#1001-KE, #1002-KE, #1003-KE, \.\.\./);
    fireEvent.blur(screen.getByLabelText('Suffix'));
    await waitFor(() => expect(update).toHaveBeenCalledWith({ order_prefix: '#', order_suffix: '-KE' }));
  });

  it('saves a PIN trimmed and upper-cased, and refuses one of the wrong shape', async () => {
    render(<GeneralScreen />);
    const pin = screen.getByLabelText('KRA PIN');
    fireEvent.change(pin, { target: { value: ' p051234567x ' } });
    fireEvent.blur(pin);
    await waitFor(() => expect(update).toHaveBeenCalledWith({ tax_id: 'P051234567X' }));
    await screen.findByRole('link', { name: 'Verify P051234567X on KRA iTax ↗' });

    fireEvent.change(pin, { target: { value: 'B051234567X' } });
    screen.getByText(/This doesn’t look like a valid KRA PIN/);
    fireEvent.blur(pin);
    await screen.findByText('Invalid KRA PIN');
    expect(update).toHaveBeenCalledTimes(1);
    expect((pin as HTMLInputElement).value).toBe('P051234567X');
  });
});

describe('contact details', () => {
  it('treats an e-mail that differs only in letter case as unchanged and saves only the phone', async () => {
    const send = vi.spyOn(sellerAPI, 'sendChangeEmailCode');
    render(<GeneralScreen />);
    fireEvent.click(screen.getByRole('button', { name: /^Email \/ Phone/ }));
    const dialog = screen.getByRole('dialog', { name: 'Store contact details' });
    fireEvent.change(within(dialog).getByLabelText('Email'), { target: { value: ' Owner@Duka.TEST ' } });
    fireEvent.change(within(dialog).getByLabelText('Phone'), { target: { value: ' 0722000111 ' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(update).toHaveBeenCalledWith({ phone: '0722000111' }));
    expect(send).not.toHaveBeenCalled();
  });

  it('sends a code to a new address and verifies only a whole six-digit code', async () => {
    const send = vi.spyOn(sellerAPI, 'sendChangeEmailCode').mockResolvedValue({} as Reply);
    const verify = vi
      .spyOn(sellerAPI, 'verifyChangeEmail')
      .mockResolvedValue({ data: { seller: { ...SELLER, email: 'new@duka.test' } } } as unknown as Reply);
    render(<GeneralScreen />);
    fireEvent.click(screen.getByRole('button', { name: /^Email \/ Phone/ }));
    fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'New@Duka.test' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    await waitFor(() => expect(send).toHaveBeenCalledWith({ new_email: 'new@duka.test' }));
    await screen.findByText('Enter the 6-digit code we sent to new@duka.test');
    screen.getByRole('button', { name: /^Resend code in \d+s$/ });
    fireEvent.change(screen.getByLabelText('Digit 1 of 6'), { target: { value: '123' } });
    fireEvent.click(screen.getByRole('button', { name: 'Verify' }));
    await screen.findByText('Please enter the full 6-digit code');
    expect(verify).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText('Digit 4 of 6'), { target: { value: '456' } });
    await waitFor(() => expect(verify).toHaveBeenCalledWith({ new_email: 'new@duka.test', code: '123456' }));
    await waitFor(() => expect(useAuthStore.getState().seller?.email).toBe('new@duka.test'));
  });
});
