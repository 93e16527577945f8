import { create } from 'zustand';

interface AfterSignInState {
  /** Where the sign-in screens send a newly opened session; the home screen unless a screen asked otherwise. */
  path: string;
  setPath: (path: string) => void;
}

export const HOME_PATH = '/';

export const useAfterSignInStore = create<AfterSignInState>((set) => ({
  path: HOME_PATH,
  setPath: (path) => set({ path }),
}));
