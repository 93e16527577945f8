// The navigation shell around the real home and notification screens, signed in from stored keys,
// so the browser suite drives the shell before it is mounted in the app's own layout.
import '@fontsource/plus-jakarta-sans/400.css';
import '@fontsource/plus-jakarta-sans/600.css';
import '@fontsource/plus-jakarta-sans/700.css';
import '@fontsource/plus-jakarta-sans/800.css';
import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { createBrowserRouter, Link, Outlet, RouterProvider, useLocation, useParams } from 'react-router-dom';
import HomeScreen from '../../../app/(app)/(tabs)/index';
import NotificationsScreen from '../../../app/(app)/notifications';
import { AppShell } from '../../../components/shell';
import { useAuthStore } from '../../../stores/auth';
import { useUnsavedChanges } from '../../../stores/unsavedChanges';

function Signed() {
  const ready = useAuthStore((s) => s.isReady);
  const signedIn = useAuthStore((s) => s.isAuthenticated);
  useEffect(() => {
    void useAuthStore.getState().initialize();
  }, []);
  if (!ready) return <p>Starting</p>;
  if (!signedIn) return <p>Signed out</p>;
  return (
    <AppShell>
      <Outlet />
    </AppShell>
  );
}

function ProductStub() {
  const { id } = useParams();
  return <h1>Product {id}</h1>;
}

// An editing screen: a saved name and the draft the field holds.
function FormStub() {
  const [saved, setSaved] = useState('Duka');
  const [draft, setDraft] = useState('Duka');
  useUnsavedChanges({
    isDirty: draft !== saved,
    onSave: () => setSaved(draft),
    onDiscard: () => setDraft(saved),
  });
  return (
    <main>
      <h1>Edit store name</h1>
      <label>
        Store name <input value={draft} onChange={(e) => setDraft(e.target.value)} />
      </label>
      <Link to="/orders">Go to orders</Link>
    </main>
  );
}

function Stub() {
  return <h1>Screen {useLocation().pathname}</h1>;
}

const router = createBrowserRouter([
  {
    path: '/',
    Component: Signed,
    children: [
      { index: true, Component: HomeScreen },
      { path: 'notifications', Component: NotificationsScreen },
      { path: 'product/:id', Component: ProductStub },
      { path: 'form', Component: FormStub },
      { path: '*', Component: Stub },
    ],
  },
]);

const container = document.getElementById('root');
if (!container) throw new Error('The harness page has no #root element.');
createRoot(container).render(
  <StrictMode>
    <RouterProvider router={router} />
  </StrictMode>,
);
