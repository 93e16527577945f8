import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '@/stores/auth';
import { LoginPhoneVerification } from './LoginPhoneVerification';

const api = vi.hoisted(() => ({
  loginPhoneStatus: vi.fn(),
  sendPhoneCode: vi.fn(),
  verifyPhoneCode: vi.fn(),
  removeLoginPhone: vi.fn(),
}));

vi.mock('@/services/api/auth', () => ({ authAPI: api }));
vi.mock('@/stores/auth', async () => {
  const { create } = await import('zustand');
  return { useAuthStore: create(() => ({ token: 'token-1' })) };
});

const notSetUp = { phone: null, verified_phone: null, whatsapp_available: true };
const verified = { phone: '+254712345678', verified_phone: '+254712345678', whatsapp_available: true };

async function mount() {
  await act(async () => {
    render(<LoginPhoneVerification />);
    await new Promise((r) => setTimeout(r, 0));
  });
}

const click = (name: string | RegExp) =>
  act(async () => {
    fireEvent.click(screen.getByRole('button', { name }));
  });

afterEach(cleanup);

describe('LoginPhoneVerification', () => {
  beforeEach(() => {
    vi.resetAllMocks();
    useAuthStore.setState({ token: 'token-1' });
  });

  it('offers a retry when the status cannot be read', async () => {
    api.loginPhoneStatus
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValueOnce({ data: notSetUp });
    await mount();
    expect(screen.getByText('Could not load login phone settings.')).toBeTruthy();
    await click('Retry loading');
    expect(screen.getByText('Not set up')).toBeTruthy();
  });

  it('disables set-up while WhatsApp is unavailable, but still lets a verified number be managed', async () => {
    api.loginPhoneStatus.mockResolvedValue({ data: { ...notSetUp, whatsapp_available: false } });
    await mount();
    expect(screen.getByText(/WhatsApp delivery is temporarily unavailable/)).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Set up' }) as HTMLButtonElement).disabled).toBe(true);
    cleanup();
    api.loginPhoneStatus.mockResolvedValue({ data: { ...verified, whatsapp_available: false } });
    await mount();
    expect((screen.getByRole('button', { name: 'Manage' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('verifies a number with the password and the WhatsApp code', async () => {
    api.loginPhoneStatus.mockResolvedValue({ data: notSetUp });
    api.sendPhoneCode.mockResolvedValue({
      data: { challenge_id: 'p1', channel: 'whatsapp', masked: '+254 7** *** 678', resend_after_seconds: 30 },
    });
    api.verifyPhoneCode.mockResolvedValue({ data: verified });
    await mount();
    await click('Set up');
    fireEvent.change(screen.getByLabelText('Personal WhatsApp number'), {
      target: { value: '+254712345678' },
    });
    await click('Verify via WhatsApp');
    expect(screen.getByText('Enter your current password to verify a login number.')).toBeTruthy();
    expect(api.sendPhoneCode).not.toHaveBeenCalled();

    fireEvent.change(screen.getByLabelText('Current password'), { target: { value: 'Duka2025!' } });
    await click('Verify via WhatsApp');
    expect(api.sendPhoneCode).toHaveBeenCalledWith({ phone: '+254712345678', current_password: 'Duka2025!' });
    expect(screen.getByText('Verification code sent via WhatsApp to +254 7** *** 678')).toBeTruthy();
    expect(screen.getByRole('button', { name: /^Send again in \d+s$/ })).toBeTruthy();

    fireEvent.change(screen.getByLabelText('Verification code'), { target: { value: '12a34567' } });
    expect((screen.getByLabelText('Verification code') as HTMLInputElement).value).toBe('123456');
    await click('Confirm number');
    expect(api.verifyPhoneCode).toHaveBeenCalledWith({ challenge_id: 'p1', code: '123456' });
    expect(screen.getByText('WhatsApp login enabled.')).toBeTruthy();
    expect(screen.getByText('Verified')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('ignores a reply that comes back after the session changed', async () => {
    api.loginPhoneStatus.mockResolvedValue({ data: verified });
    let answer: (v: unknown) => void = () => undefined;
    api.removeLoginPhone.mockReturnValue(new Promise((r) => (answer = r)));
    await mount();
    await click('Manage');
    fireEvent.change(screen.getByLabelText('Current password'), { target: { value: 'Duka2025!' } });
    await click('Remove WhatsApp login verification');
    useAuthStore.setState({ token: 'token-2' });
    await act(async () => answer({ data: notSetUp }));
    expect(screen.queryByText('WhatsApp login removed. Use email to sign in.')).toBeNull();
    expect(screen.getByRole('dialog')).toBeTruthy();
  });
});
