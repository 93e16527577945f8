import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../components';
import { useAuthStore } from '../../stores/auth';
import { ApiError } from '../../services/api/http';
import AbandonedCheckoutsScreen from './abandoned-checkouts';

const mocks = vi.hoisted(() => ({ abandonedCheckouts: vi.fn(), sendRecovery: vi.fn() }));
vi.mock('../../services/api', () => ({ orderAPI: mocks }));

const refused = () =>
  new ApiError(
    'Request failed',
    'ERR_BAD_RESPONSE',
    { method: 'POST', url: '/orders/c1/send-recovery', headers: {} },
    { status: 502, data: { error: 'The mail service is down' }, headers: new Headers() },
  );

beforeAll(() => {
  useAuthStore.setState({ isAuthenticated: true, isStaff: false });
});
afterEach(() => {
  cleanup();
  useToastStore.setState({ toasts: [] });
});

describe('abandoned checkouts', () => {
  it('marks a checkout sent only once the service took the recovery message, and shows a refusal', async () => {
    mocks.abandonedCheckouts.mockResolvedValue({
      data: {
        checkouts: [
          {
            _id: 'c1',
            shipping_address: { full_name: 'Amina Wafula' },
            total: 500,
            created_at: new Date().toISOString(),
          },
          {
            _id: 'c2',
            shipping_address: { full_name: 'Kevin Maina' },
            total: 700,
            created_at: new Date().toISOString(),
          },
        ],
        total: 2,
      },
    });
    mocks.sendRecovery.mockRejectedValueOnce(refused()).mockResolvedValueOnce({ data: { success: true } });
    render(
      <MemoryRouter>
        <AbandonedCheckoutsScreen />
      </MemoryRouter>,
    );
    const send = await screen.findByRole('button', { name: 'Send recovery to Amina Wafula' });
    const rate = () =>
      within(screen.getByRole('region', { name: 'Abandoned checkouts figures' })).getByText(/%$/).textContent;

    await act(async () => {
      fireEvent.click(send);
    });
    expect(send.textContent).toBe('Send recovery');
    expect(rate()).toBe('0%');
    expect(useToastStore.getState().toasts.map((t) => [t.title, t.description, t.tone])).toEqual([
      ['Recovery not sent', 'The mail service is down', 'critical'],
    ]);

    await act(async () => {
      fireEvent.click(send);
    });
    expect(send.textContent).toBe('Sent');
    expect((send as HTMLButtonElement).disabled).toBe(true);
    expect(rate()).toBe('50%');
  });

  it('shows 0% over an empty list', async () => {
    mocks.abandonedCheckouts.mockResolvedValue({ data: { checkouts: [], total: 0 } });
    render(
      <MemoryRouter>
        <AbandonedCheckoutsScreen />
      </MemoryRouter>,
    );
    await screen.findByText('No abandoned checkouts');
    expect(screen.getByText('0%')).toBeTruthy();
  });
});
