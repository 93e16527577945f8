// Layout classes by window width, used by the shell and the screens.
import { useSyncExternalStore } from 'react';

export type LayoutClass = 'mobile' | 'tablet' | 'desktop';

export const SIDEBAR_WIDTH = 240;

export interface Responsive {
  layout: LayoutClass;
  width: number;
  height: number;
  isMobile: boolean;
  isTablet: boolean;
  isDesktop: boolean;
  /** This client always runs as a web client (in the desktop host too). */
  isWeb: true;
  sidebarWidth: number;
  contentWidth: number;
  gridColumns: number;
}

export function layoutClassOf(width: number): LayoutClass {
  if (width >= 1024) return 'desktop';
  if (width >= 768) return 'tablet';
  return 'mobile';
}

export function responsiveFor(width: number, height: number): Responsive {
  const layout = layoutClassOf(width);
  const sidebarWidth = layout === 'desktop' ? SIDEBAR_WIDTH : 0;
  return {
    layout,
    width,
    height,
    isMobile: layout === 'mobile',
    isTablet: layout === 'tablet',
    isDesktop: layout === 'desktop',
    isWeb: true,
    sidebarWidth,
    contentWidth: width - sidebarWidth,
    gridColumns: layout === 'desktop' ? 4 : layout === 'tablet' ? 3 : 2,
  };
}

let current: Responsive | null = null;

function snapshot(): Responsive {
  const w = typeof window === 'undefined' ? 1280 : window.innerWidth;
  const h = typeof window === 'undefined' ? 800 : window.innerHeight;
  if (!current || current.width !== w || current.height !== h) current = responsiveFor(w, h);
  return current;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

export function useResponsive(): Responsive {
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
