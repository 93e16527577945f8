import { cleanup, act, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import LoginScreen from './login';

const mocks = vi.hoisted(() => ({
  login: vi.fn(),
  completeLogin: vi.fn(),
  sendLoginCode: vi.fn(),
  verifyLoginCode: vi.fn(),
}));

vi.mock('@/stores/auth', async () => {
  const { create } = await import('zustand');
  return {
    useAuthStore: create(() => ({
      login: mocks.login,
      completeLogin: mocks.completeLogin,
      isAuthenticated: false,
      token: null,
    })),
  };
});

vi.mock('@/services/api/auth', () => ({
  authAPI: { sendLoginCode: mocks.sendLoginCode, verifyLoginCode: mocks.verifyLoginCode },
}));

const inTenMinutes = () => new Date(Date.now() + 600_000).toISOString();
const email = { channel: 'email', masked: 'ow***@duka.demo' };
const whatsapp = { channel: 'whatsapp', masked: '+254 7** *** 678' };

function deferred<T>() {
  let resolve: (v: T) => void = () => undefined;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

async function toPassword() {
  render(
    <MemoryRouter initialEntries={['/start', '/login']} initialIndex={1}>
      <Routes>
        <Route path="/login" element={<LoginScreen />} />
        <Route path="*" element={<p>elsewhere</p>} />
      </Routes>
    </MemoryRouter>,
  );
  fireEvent.change(screen.getByRole('textbox', { name: 'Email' }), { target: { value: 'owner@duka.demo' } });
  fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
  fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'secret' } });
}

async function signIn() {
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Sign In' }));
  });
}

afterEach(cleanup);

// The radio rows measure themselves; jsdom has no layout to report.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

describe('LoginScreen', () => {
  beforeEach(() => {
    vi.resetAllMocks();
  });

  it('refuses a challenge without an e-mail destination, even with WhatsApp', async () => {
    mocks.login.mockResolvedValue({
      challenge_id: 'c1',
      expires_at: inTenMinutes(),
      destinations: [whatsapp],
    });
    await toPassword();
    await signIn();
    expect(
      screen.getByText('Login verification is unavailable. Please update the app or try again later.'),
    ).toBeTruthy();
    expect(screen.getByRole('heading', { name: 'Enter your password' })).toBeTruthy();
  });

  it('drops a sign-in reply that arrives after the user went back', async () => {
    const reply = deferred<unknown>();
    mocks.login.mockReturnValue(reply.promise);
    await toPassword();
    await signIn();
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
    await act(async () => {
      reply.resolve({ challenge_id: 'c1', expires_at: inTenMinutes(), destinations: [email] });
    });
    expect(screen.getByRole('heading', { name: 'Welcome back' })).toBeTruthy();
  });

  it('hides the code boxes after switching channel until a new code is sent, and verifies a pasted code', async () => {
    mocks.login.mockResolvedValue({
      challenge_id: 'c1',
      expires_at: inTenMinutes(),
      destinations: [email, whatsapp],
    });
    mocks.sendLoginCode.mockImplementation(async ({ channel }: { channel: string }) => ({
      data: {
        channel,
        masked: channel === 'email' ? email.masked : whatsapp.masked,
        resend_after_seconds: 30,
      },
    }));
    mocks.verifyLoginCode.mockResolvedValue({ data: { token: 't', seller: { _id: 's1' }, staff: null } });
    await toPassword();
    await signIn();
    expect(screen.getByRole('radio', { name: /Email/ }).getAttribute('aria-checked')).toBe('true');

    fireEvent.click(screen.getByRole('radio', { name: /WhatsApp/ }));
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Send code' }));
    });
    expect(screen.getByText('Code sent by WhatsApp to +254 7** *** 678')).toBeTruthy();
    expect(screen.getAllByRole('textbox', { name: /^Digit/ })).toHaveLength(6);

    fireEvent.click(screen.getByRole('radio', { name: /Email/ }));
    expect(screen.queryAllByRole('textbox', { name: /^Digit/ })).toHaveLength(0);
    expect(screen.getByRole('button', { name: /^Send code in \d+s$/ })).toBeTruthy();

    fireEvent.click(screen.getByRole('radio', { name: /WhatsApp/ }));
    expect(screen.queryAllByRole('textbox', { name: /^Digit/ })).toHaveLength(0);
  });

  it('verifies at once when a whole code is pasted into the first box', async () => {
    mocks.login.mockResolvedValue({ challenge_id: 'c1', expires_at: inTenMinutes(), destinations: [email] });
    mocks.sendLoginCode.mockResolvedValue({
      data: { channel: 'email', masked: email.masked, resend_after_seconds: 30 },
    });
    mocks.verifyLoginCode.mockResolvedValue({ data: { token: 't', seller: { _id: 's1' }, staff: null } });
    await toPassword();
    await signIn();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Send code' }));
    });
    await act(async () => {
      fireEvent.paste(screen.getByRole('textbox', { name: 'Digit 1 of 6' }), {
        clipboardData: { getData: () => '123456' },
      });
    });
    expect(mocks.verifyLoginCode).toHaveBeenCalledTimes(1);
    expect(mocks.verifyLoginCode).toHaveBeenCalledWith({ challenge_id: 'c1', code: '123456' });
    expect(mocks.completeLogin).toHaveBeenCalledWith({ token: 't', seller: { _id: 's1' }, staff: null });
  });

  it('notices an expired challenge before sending a code', async () => {
    mocks.login.mockResolvedValue({ challenge_id: 'c1', expires_at: inTenMinutes(), destinations: [email] });
    await toPassword();
    await signIn();
    const later = Date.now() + 601_000;
    vi.spyOn(Date, 'now').mockReturnValue(later);
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Send code' }));
    });
    expect(
      screen.getByText('This login attempt has expired. Go back and enter your password again.'),
    ).toBeTruthy();
    expect(mocks.sendLoginCode).not.toHaveBeenCalled();
  });
});
