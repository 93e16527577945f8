import { create } from 'zustand';

export const HOME_PATH = '/';

interface AfterSignInState {
  /** A place other than home, chosen by the screen that opened the session with this token. */
  target: { path: string; token: string } | null;
  setTarget: (target: { path: string; token: string } | null) => void;
}

// Tied to the token so that it serves only the session it was chosen for; a later sign-in goes home.
export const useAfterSignInStore = create<AfterSignInState>((set) => ({
  target: null,
  setTarget: (target) => set({ target }),
}));

export function afterSignInPath(target: AfterSignInState['target'], token: string | null): string {
  return target && token && target.token === token ? target.path : HOME_PATH;
}
