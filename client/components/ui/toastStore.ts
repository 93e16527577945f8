import { create } from 'zustand';
import type { Tone } from '../theme/styles';

export interface ToastItem {
  id: number;
  title: string;
  description?: string;
  tone: Tone;
  /** Milliseconds on screen. */
  duration: number;
}

interface ToastState {
  toasts: ToastItem[];
  show: (
    toast: Omit<ToastItem, 'id' | 'tone' | 'duration'> & Partial<Pick<ToastItem, 'tone' | 'duration'>>,
  ) => number;
  dismiss: (id: number) => void;
}

// Short notices above every screen; at most a few stay, the oldest go first.
const MAX_TOASTS = 3;
let nextId = 1;

export const useToastStore = create<ToastState>((set) => ({
  toasts: [],
  show: (toast) => {
    const id = nextId++;
    const item: ToastItem = { tone: 'neutral', duration: 4000, ...toast, id };
    set((s) => ({ toasts: [...s.toasts, item].slice(-MAX_TOASTS) }));
    return id;
  },
  dismiss: (id) => set((s) => ({ toasts: s.toasts.filter((t) => t.id !== id) })),
}));

/** Shows a short notice; render `<Toaster />` once near the root for it to appear. */
export function toast(
  title: string,
  options: { description?: string; tone?: Tone; duration?: number } = {},
): number {
  return useToastStore.getState().show({ title, ...options });
}
