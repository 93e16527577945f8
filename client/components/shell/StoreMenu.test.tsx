import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LogoutOptions } from '../../stores/auth';

const logout = vi.hoisted(() => vi.fn<(o?: LogoutOptions) => Promise<boolean>>());
vi.mock('../../stores/auth', async () => {
  const { create } = await import('zustand');
  const { queuedLogoutMessage } = await import('../../stores/session');
  const useAuthStore = create(() => ({
    seller: { _id: 's1', store_name: 'Mama Njeri Duka', first_name: 'Njeri', email: 'njeri@duka.demo' },
    staff: null,
    logout,
  }));
  return { useAuthStore, queuedLogoutMessage };
});

const { StoreMenu } = await import('./StoreMenu');

afterEach(cleanup);

async function startLogout() {
  render(<StoreMenu />);
  fireEvent.click(screen.getByRole('button', { name: /Mama Njeri Duka/ }));
  fireEvent.click(screen.getByRole('menuitem', { name: 'Log out' }));
  expect(screen.getByText('Are you sure you want to log out?')).toBeTruthy();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Log out' }));
  });
}

describe('logging out from the store menu', () => {
  it('names the queued sales and keeps the session when the second question is declined', async () => {
    let answer: Promise<boolean> = Promise.resolve(true);
    logout.mockImplementation(async (options) => {
      answer = options?.confirmDiscard?.({ sales: 2, total: 3 }) ?? Promise.resolve(true);
      return answer;
    });
    await startLogout();
    expect(
      screen.getByText(/2 sales recorded offline and 1 other offline change have not reached/),
    ).toBeTruthy();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Stay signed in' }));
    });
    await expect(answer).resolves.toBe(false);
  });

  it('goes on when the loss is confirmed', async () => {
    let answer: Promise<boolean> = Promise.resolve(false);
    logout.mockImplementation(async (options) => {
      answer = options?.confirmDiscard?.({ sales: 1, total: 1 }) ?? Promise.resolve(false);
      return answer;
    });
    await startLogout();
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Delete and log out' }));
    });
    await expect(answer).resolves.toBe(true);
  });
});
