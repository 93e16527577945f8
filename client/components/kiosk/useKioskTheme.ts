// The storefront's colours for the kiosk: cached in local storage, refreshed from the live theme.
import { create } from 'zustand';
import { themeAPI } from '../../services/api/themes';
import { useKioskStore } from '../../stores/kiosk';
import { resolveKioskPalette, type KioskPalette } from './palette';

export const KIOSK_THEME_KEY = 'kiosk_theme_colors';

type Colors = Record<string, unknown>;

interface KioskThemeState {
  colors: Colors;
  palette: KioskPalette;
  hydrated: boolean;
  hydrate(): Promise<void>;
  refresh(): Promise<void>;
}

function readCache(): Colors {
  try {
    const parsed: unknown = JSON.parse(localStorage.getItem(KIOSK_THEME_KEY) ?? '{}');
    return typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Colors) : {};
  } catch {
    return {};
  }
}

/** The colour settings of the live theme in a theme list reply, or an empty object. */
export function liveThemeColors(reply: unknown): Colors {
  const r = (typeof reply === 'object' && reply !== null ? reply : {}) as Record<string, unknown>;
  const themes = (
    Array.isArray(reply) ? reply : Array.isArray(r.themes) ? r.themes : Array.isArray(r.data) ? r.data : []
  ) as Record<string, unknown>[];
  const liveId = r.live_theme_id;
  const live =
    themes.find((t) => liveId !== undefined && t._id === liveId) ?? themes.find((t) => t.status === 'live');
  const settings = live?.settings as Record<string, unknown> | undefined;
  const colors = settings?.colors;
  return typeof colors === 'object' && colors !== null ? (colors as Colors) : {};
}

export const useKioskTheme = create<KioskThemeState>()((set, get) => ({
  colors: {},
  palette: resolveKioskPalette({}),
  hydrated: false,
  async hydrate() {
    if (!get().hydrated) {
      const colors = readCache();
      set({ hydrated: true, colors, palette: resolveKioskPalette(colors) });
    }
    await get().refresh();
  },
  async refresh() {
    try {
      const reply = await themeAPI.list();
      const colors = liveThemeColors(reply.data);
      try {
        localStorage.setItem(KIOSK_THEME_KEY, JSON.stringify(colors));
      } catch {
        // The colours still apply for this run.
      }
      set({ colors, palette: resolveKioskPalette(colors) });
    } catch {
      // Offline or refused: the cached colours stay.
    }
  },
}));

/** The kiosk palette while kiosk mode is on, else null. */
export function useKioskPalette(): KioskPalette | null {
  const active = useKioskStore((s) => s.active);
  const palette = useKioskTheme((s) => s.palette);
  return active ? palette : null;
}
