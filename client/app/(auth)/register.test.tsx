import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import RegisterScreen from './register';

const mocks = vi.hoisted(() => ({
  completeLogin: vi.fn(),
  sendVerificationCode: vi.fn(),
  verifyEmail: vi.fn(),
  register: vi.fn(),
  updatePayoutSettings: vi.fn(),
}));

vi.mock('@/stores/auth', async () => {
  const { create } = await import('zustand');
  return { useAuthStore: create(() => ({ completeLogin: mocks.completeLogin })) };
});
vi.mock('@/services/api/auth', () => ({
  authAPI: {
    sendVerificationCode: mocks.sendVerificationCode,
    verifyEmail: mocks.verifyEmail,
    register: mocks.register,
  },
}));
vi.mock('@/services/api/seller', () => ({ sellerAPI: { updatePayoutSettings: mocks.updatePayoutSettings } }));

globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

const press = (name: string) =>
  act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
  });
const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label, { exact: true }), { target: { value } });

async function throughVerification() {
  render(
    <MemoryRouter initialEntries={['/register']}>
      <Routes>
        <Route path="/register" element={<RegisterScreen />} />
      </Routes>
    </MemoryRouter>,
  );
  type('Email', 'owner@duka.co.ke');
  await press('Continue');
  await act(async () => {
    fireEvent.paste(screen.getByRole('textbox', { name: 'Digit 1 of 6' }), {
      clipboardData: { getData: () => '123456' },
    });
  });
}

async function toLastStep() {
  await throughVerification();
  type('First name', 'Amina');
  type('Last name', 'Otieno');
  await press('Continue');
  fireEvent.click(screen.getByRole('radio', { name: 'Fashion & Apparel' }));
  await press('Continue');
  fireEvent.click(screen.getByRole('checkbox', { name: 'Online store' }));
  await press('Continue');
  fireEvent.click(screen.getByRole('radio', { name: "I'm already selling" }));
  await press('Continue');
  type('Store name', 'Amina Styles');
  fireEvent.click(screen.getByRole('option', { name: 'Kenya' }));
  await press('Continue');
  type('Password', 'Duka2025!');
  type('Confirm password', 'Duka2025!');
}

afterEach(cleanup);

describe('RegisterScreen', () => {
  beforeEach(() => {
    vi.resetAllMocks();
    localStorage.clear();
    mocks.sendVerificationCode.mockResolvedValue({ data: {} });
    mocks.verifyEmail.mockResolvedValue({ data: {} });
  });

  it('goes back from the code to the e-mail with the code cleared', async () => {
    mocks.verifyEmail.mockRejectedValue(new Error('Invalid verification code'));
    await throughVerification();
    expect(screen.getByText('Invalid verification code')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    expect((screen.getByRole('textbox', { name: 'Email' }) as HTMLInputElement).value).toBe(
      'owner@duka.co.ke',
    );
    await press('Continue');
    const boxes = screen.getAllByRole('textbox', { name: /^Digit/ }) as HTMLInputElement[];
    expect(boxes.map((b) => b.value).join('')).toBe('');
  });

  it('stores the token before the payout number is sent, and still opens the session when that fails', async () => {
    mocks.register.mockResolvedValue({ data: { token: 'tok-1', seller: { _id: 's1' } } });
    let tokenAtPayout: string | null = null;
    mocks.updatePayoutSettings.mockImplementation(async () => {
      tokenAtPayout = localStorage.getItem('auth_token');
      throw new Error('offline');
    });
    await toLastStep();
    type('M-Pesa phone (optional)', ' 0712 345 678 ');
    await press('Create store');
    expect(tokenAtPayout).toBe('tok-1');
    expect(mocks.updatePayoutSettings).toHaveBeenCalledWith({
      payout_method: 'mpesa',
      mpesa_type: 'personal',
      mpesa_phone: '0712 345 678',
      password: 'Duka2025!',
    });
    expect(mocks.completeLogin).toHaveBeenCalledWith({ token: 'tok-1', seller: { _id: 's1' } });
  });

  it('stops on an e-mail that is already registered and opens no session', async () => {
    const { ApiError } = await import('@/services/api/http');
    mocks.register.mockRejectedValue(
      new ApiError(
        'conflict',
        'ERR_BAD_RESPONSE',
        { method: 'POST', url: '/auth/register', headers: {} },
        {
          status: 409,
          data: { error: 'This email is already registered' },
          headers: new Headers(),
        },
      ),
    );
    await toLastStep();
    await press('Create store');
    expect(
      screen.getByText('This email is already registered. Please log in with a verification code instead.'),
    ).toBeTruthy();
    expect(mocks.completeLogin).not.toHaveBeenCalled();
    expect(mocks.updatePayoutSettings).not.toHaveBeenCalled();
  });
});
