import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { accountingAPI, type AccountingSetup } from '../../services/api/accounting';
import { useAuthStore } from '../../stores/auth';
import { useAccountingSetup } from './useAccountingSetup';

const setupFor = (books: string): AccountingSetup => ({
  enabled: true,
  initialized: true,
  books_start_date: books,
  suggested_start_date: null,
  start_date_locked: false,
  can_configure: true,
  can_record_expenses: true,
  can_review_expenses: true,
  can_view_balances: true,
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('expenses set-up of the signed-in user', () => {
  it('drops a late answer that belongs to an earlier session', async () => {
    const answers: ((s: AccountingSetup) => void)[] = [];
    vi.spyOn(accountingAPI, 'setup').mockImplementation(
      () => new Promise((resolve) => answers.push(resolve)),
    );
    useAuthStore.setState({ token: 'token-a' });
    const { result } = renderHook(() => useAccountingSetup());
    expect(result.current.loading).toBe(true);

    act(() => useAuthStore.setState({ token: 'token-b' }));
    await act(async () => answers[1]?.(setupFor('2026-02-01')));
    await act(async () => answers[0]?.(setupFor('2025-01-01')));
    expect(result.current.setup?.books_start_date).toBe('2026-02-01');
    expect(result.current.loading).toBe(false);
  });

  it('shows a failure in its own words and loads again on retry', async () => {
    const spy = vi
      .spyOn(accountingAPI, 'setup')
      .mockRejectedValueOnce(new Error(''))
      .mockResolvedValueOnce(setupFor('2026-01-01'));
    const { result } = renderHook(() => useAccountingSetup());
    await act(async () => undefined);
    expect(result.current.error).toBe('Unable to load expense settings.');
    await act(async () => result.current.reload());
    expect(result.current.error).toBeNull();
    expect(result.current.setup?.books_start_date).toBe('2026-01-01');
    expect(spy).toHaveBeenCalledTimes(2);
  });
});
