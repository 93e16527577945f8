// The till's stores: the branch its sales are recorded at, and the cart being rung up.
import { create } from 'zustand';
import { sellerAPI } from '../services/api/seller';
import { useAuthStore } from './auth';
import { storage } from '../services/sync';
import { reconcileBranch, tillLocationsOf, type TillLocation } from '../services/till/branch';
import { EMPTY_CART, cartReducer, type Cart, type CartAction } from '../services/till/cart';

export const TILL_LOCATION_KEY = 'pos.till_location';

interface TillLocationState {
  location: TillLocation | null;
  locations: TillLocation[];
  hydrated: boolean;
  hydrate(): Promise<void>;
  refresh(): Promise<void>;
  select(location: TillLocation | null): Promise<void>;
}

function storedLocation(value: unknown): TillLocation | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  return typeof v.id === 'string' && typeof v.name === 'string' ? { id: v.id, name: v.name } : null;
}

async function persist(location: TillLocation | null): Promise<void> {
  if (location) await storage.set(TILL_LOCATION_KEY, location);
  else await storage.remove(TILL_LOCATION_KEY);
}

export const useTillLocation = create<TillLocationState>()((set, get) => ({
  location: null,
  locations: [],
  hydrated: false,
  async hydrate() {
    if (!get().hydrated) {
      const location = storedLocation(await storage.get(TILL_LOCATION_KEY));
      set({ location, hydrated: true });
    }
    await get().refresh();
  },
  async refresh() {
    let locations: TillLocation[];
    try {
      locations = tillLocationsOf((await sellerAPI.getLocations()).data);
    } catch {
      // Offline: the branches the stored seller record carries, so offline sales keep their branch.
      if (get().locations.length > 0) return;
      const seller = useAuthStore.getState().seller as { locations?: unknown } | null;
      locations = tillLocationsOf(seller?.locations);
      if (locations.length === 0) return;
    }
    const before = get().location;
    const location = reconcileBranch(before, locations);
    set({ locations, location });
    if (location?.id !== before?.id || location?.name !== before?.name) await persist(location);
  },
  async select(location) {
    set({ location });
    await persist(location);
  },
}));

interface CartState {
  cart: Cart;
  dispatch(action: CartAction): void;
}

export const useCartStore = create<CartState>()((set) => ({
  cart: EMPTY_CART,
  dispatch: (action) => set((s) => ({ cart: cartReducer(s.cart, action) })),
}));
