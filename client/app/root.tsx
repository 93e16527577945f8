import { useEffect, useState } from 'react';
import { checkServiceHealth, type ServiceHealth } from '../services/health';

// First screen until the session gate and the route tree take over.
export function Root() {
  const [health, setHealth] = useState<ServiceHealth | null>(null);

  useEffect(() => {
    let live = true;
    void checkServiceHealth().then((h) => {
      if (live) setHealth(h);
    });
    return () => {
      live = false;
    };
  }, []);

  return (
    <main
      style={{
        minHeight: '100vh',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 16,
        background: '#000000',
        color: '#FFFFFF',
        fontFamily: "'Plus Jakarta Sans', sans-serif",
      }}
    >
      <h1 style={{ fontSize: 36, fontWeight: 800, margin: 0 }}>Tendora Seller</h1>
      <p
        role="status"
        style={{ fontSize: 16, margin: 0, color: health?.ok === false ? '#D72C0D' : '#7cc644' }}
      >
        {health === null
          ? 'Connecting to the Tendora service…'
          : health.ok
            ? `Connected to the Tendora service (version ${health.version})`
            : health.message}
      </p>
    </main>
  );
}
