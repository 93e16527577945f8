import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { sellerAPI } from '../../../../services/api/seller';
import { useAuthStore } from '../../../../stores/auth';
import { useUnsavedChangesStore } from '../../../../stores/unsavedChanges';
import { ShippingScreen } from './ShippingScreen';

type Reply = Awaited<ReturnType<typeof sellerAPI.getLocations>>;
const reply = (data: unknown) => ({ data, status: 200, headers: new Headers() }) as unknown as Reply;

const ZONE = {
  name: 'Westlands',
  place_id: 'p1',
  rate: 250,
  est_days: 'same_day',
  active: true,
  carrier_integration: 'custom',
};
const BRANCH = {
  _id: 'b1',
  name: 'Westlands',
  address: 'Waiyaki Way 10',
  city: 'Nairobi',
  pickup_enabled: true,
};
const dirty = () => useUnsavedChangesStore.getState().isDirty;

beforeEach(() => {
  useAuthStore.setState({ seller: { _id: 's1', currency: 'KES', shipping: { delivery_zones: [ZONE] } } });
  vi.spyOn(sellerAPI, 'getLocations').mockResolvedValue(reply({ locations: [BRANCH] }));
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  useUnsavedChangesStore.getState().clear();
});

describe('the shipping screen', () => {
  it.each([
    ['flipping a zone off', () => fireEvent.click(screen.getByRole('switch', { name: 'Active: Westlands' }))],
    ['removing a zone', () => fireEvent.click(screen.getByRole('button', { name: 'Remove Westlands' }))],
  ])('%s marks the screen changed', async (_name, act) => {
    render(<ShippingScreen />);
    await screen.findByRole('switch', { name: 'Pickup at Westlands' });
    expect(dirty()).toBe(false);
    act();
    expect(dirty()).toBe(true);
  });

  it('a pickup switch saves at once and leaves the screen unchanged; a refusal puts it back', async () => {
    const update = vi
      .spyOn(sellerAPI, 'updateLocation')
      .mockResolvedValueOnce(reply({}))
      .mockRejectedValueOnce(new Error('refused'));
    render(<ShippingScreen />);
    const pickup = await screen.findByRole('switch', { name: 'Pickup at Westlands' });
    fireEvent.click(pickup);
    await waitFor(() =>
      expect(update).toHaveBeenCalledWith('b1', { pickup_enabled: false, pickup_ready_time: '2_hours' }),
    );
    expect(dirty()).toBe(false);

    fireEvent.click(await screen.findByRole('switch', { name: 'Pickup at Westlands' }));
    await screen.findByText('Failed to update pickup for Westlands');
    expect(screen.getByRole('switch', { name: 'Pickup at Westlands' }).getAttribute('aria-checked')).toBe(
      'false',
    );
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('switching free shipping on stores 2000 at once, and cancelling keeps it', async () => {
    render(<ShippingScreen />);
    fireEvent.click(screen.getByRole('switch', { name: 'Enable free shipping' }));
    expect(await screen.findByRole('dialog', { name: 'Free shipping' })).toBeTruthy();
    expect(screen.getByText('Free on orders above KES 2,000')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getByText('Free on orders above KES 2,000')).toBeTruthy();
    expect(dirty()).toBe(true);
  });
});
