import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router-dom';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { useAuthStore } from '../../../stores/auth';
import { ApiError } from '../../../services/api/http';
import { getTableStore } from '../../../services/sync';
import OrderScreen from './[id]';

const mocks = vi.hoisted(() => ({ get: vi.fn() }));
vi.mock('../../../services/api', () => ({ orderAPI: mocks }));

const request = { method: 'GET' as const, url: '/orders/x', headers: {} };
const noAnswer = () => new ApiError('Network Error', 'ERR_NETWORK', request);
const notFound = () =>
  new ApiError('Not found', 'ERR_BAD_RESPONSE', request, {
    status: 404,
    data: { error: 'Order not found' },
    headers: new Headers(),
  });

const srvId = '65f000000000000000000001';
beforeAll(() => {
  useAuthStore.setState({ isAuthenticated: true, isStaff: false });
  getTableStore('orders').applyRows([
    {
      _id: srvId,
      order_number: 'TND-1001',
      client_uuid: 'till-sale-1',
      updated_at: '2025-03-01T00:00:00.000Z',
      items: [],
    },
  ]);
});
afterEach(cleanup);

function open(id: string) {
  render(
    <MemoryRouter initialEntries={[`/order/${id}`]}>
      <Routes>
        <Route path="/order/:id" element={<OrderScreen />} />
      </Routes>
    </MemoryRouter>,
  );
}

describe('order detail when the service does not give the order', () => {
  it('shows the copy on this device when the service cannot be reached, found by the till sale id', async () => {
    mocks.get.mockRejectedValueOnce(noAnswer());
    open('till-sale-1');
    await screen.findByRole('heading', { name: 'TND-1001' });
    expect(screen.getByText('Showing the copy saved on this device.')).toBeTruthy();
  });

  it('believes a 404 for an order this device holds under the same id and does not have queued', async () => {
    mocks.get.mockRejectedValueOnce(notFound());
    open(srvId);
    await screen.findByText('Order not found');
    expect(screen.getByText('This order no longer exists.')).toBeTruthy();
  });

  it('offers "Try again" when nothing stands in, and shows the order once the service answers', async () => {
    mocks.get
      .mockRejectedValueOnce(noAnswer())
      .mockResolvedValueOnce({ data: { order: { _id: 'zzz', order_number: 'TND-2000' } } });
    open('zzz');
    await screen.findByText('Could not load order');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    });
    await screen.findByRole('heading', { name: 'TND-2000' });
  });

  it('shows staff without the order permission no order, and asks the service nothing', async () => {
    mocks.get.mockClear();
    useAuthStore.setState({ isStaff: true, staff: { permissions: ['view_customers'] } as never });
    open(srvId);
    await screen.findByText('No access to orders');
    expect(mocks.get).not.toHaveBeenCalled();
    // Unmount first: giving the permission back to a mounted screen would make it load the order.
    cleanup();
    useAuthStore.setState({ isStaff: false, staff: null });
  });
});
