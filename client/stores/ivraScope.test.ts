import { renderHook } from '@testing-library/react';
import { act } from 'react';
import { describe, expect, it } from 'vitest';
import { useAuthStore } from './auth';
import { useIvraStore } from './ivra';
import { useIvraDraftStore } from './ivraDrafts';
import { useIvraScopeSync } from './ivraScope';

const seller = { _id: 's1', store_name: 'Duka' };
const staffAs = (id: string) => ({
  token: `token-${id}`,
  seller,
  staff: { _id: id, permissions: ['record_expenses'] },
  isAuthenticated: true,
  isStaff: true,
});

describe('useIvraScopeSync', () => {
  it('signing in as another staff member discards staged drafts and resets the panel', () => {
    act(() => useAuthStore.setState(staffAs('a')));
    renderHook(() => useIvraScopeSync());
    expect(useIvraStore.getState().scope).toBe('s1:a');
    act(() => useIvraStore.getState().openPanel());
    const key = useIvraDraftStore
      .getState()
      .stage({ type: 'expense_draft', amount_cents: 500, currency: 'KES' });
    expect(useIvraDraftStore.getState().peek(key)).toBeTruthy();

    act(() => useAuthStore.setState(staffAs('b')));
    expect(useIvraStore.getState()).toMatchObject({ scope: 's1:b', open: false, conversations: [] });
    expect(useIvraDraftStore.getState().entries).toEqual([]);

    act(() => useAuthStore.setState({ ...staffAs('b'), staff: { permissions: [] } }));
    expect(useIvraStore.getState().scope).toBeNull();
  });
});
