// The root layout: boots the session and the font behind the loader, then shows the root stack.
import { useCallback, useEffect, useState } from 'react';
import { Outlet, useMatches } from 'react-router-dom';
import { useAuthStore } from '../stores/auth';
import { loadInterfaceFont } from './lib/fonts';
import { Loader } from './lib/Loader';
import { PageTitle } from './lib/PageTitle';
import { warmOfflineCache } from './lib/router';
import { registerServiceWorker, whenServiceWorkerControls } from './lib/serviceWorker';
import { StackTransition } from './lib/StackTransition';

const FIRST_SCREEN_MARK = 'tendora:first-screen';
const ROOT_CSS = 'html, body { margin: 0; }';

export default function RootLayout() {
  const sessionReady = useAuthStore((s) => s.isReady);
  const [font, setFont] = useState<'loading' | 'loaded' | Error>('loading');
  const [loaderReady, setLoaderReady] = useState(false);
  const entry = useMatches()[1]?.id ?? '';

  useEffect(() => {
    void useAuthStore.getState().initialize();
    registerServiceWorker();
    whenServiceWorkerControls(warmOfflineCache);
    loadInterfaceFont().then(
      () => setFont('loaded'),
      (err: unknown) => setFont(err instanceof Error ? err : new Error('The interface font did not load.')),
    );
  }, []);

  // None of the three ever turns back, so the loader never returns once the stack is shown.
  const ready = sessionReady && font === 'loaded' && loaderReady;
  const onLoaderReady = useCallback(() => setLoaderReady(true), []);
  useEffect(() => {
    // A user-timing mark for the start-up figure: navigation to the loader's replacement.
    if (ready) performance.mark(FIRST_SCREEN_MARK);
  }, [ready]);

  if (font instanceof Error) throw font;
  if (!ready) return <Loader onReady={onLoaderReady} />;
  return (
    <>
      <style>{ROOT_CSS}</style>
      <PageTitle />
      <StackTransition entry={entry} motion="fade" durationMs={250}>
        <Outlet />
      </StackTransition>
    </>
  );
}
