import { useEffect } from 'react';
import { useLocation } from 'react-router-dom';
import { windowTitle } from './pageTitle';

/** Keeps the window title in step with the current path. */
export function PageTitle() {
  const { pathname } = useLocation();
  useEffect(() => {
    document.title = windowTitle(pathname);
  }, [pathname]);
  return null;
}
