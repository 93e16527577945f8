import { afterEach, describe, expect, it, vi } from 'vitest';
import { sellerAPI } from '../services/api/seller';
import { useAuthStore } from './auth';
import { useTillLocation } from './till';

afterEach(() => {
  vi.restoreAllMocks();
});

describe('till branch with the network down', () => {
  it("lists the stored seller record's branches and picks the only active one", async () => {
    vi.spyOn(sellerAPI, 'getLocations').mockRejectedValue(
      Object.assign(new Error('Network Error'), { code: 'ERR_NETWORK' }),
    );
    useAuthStore.setState({
      seller: {
        _id: 's1',
        locations: [
          { _id: 'l1', name: 'Moi Avenue', active: true },
          { _id: 'l2', name: 'Old branch', active: false },
        ],
      } as never,
    });
    await useTillLocation.getState().hydrate();
    expect(useTillLocation.getState()).toMatchObject({
      locations: [{ id: 'l1', name: 'Moi Avenue' }],
      location: { id: 'l1', name: 'Moi Avenue' },
    });
  });
});
