// The offline-mode switch: stops every request to the service but sign-in, and shows queued writes.
import { setForcedOffline, useSyncStatus } from '../../services/sync';
import { Icon } from './icons';
import { countBadge } from './navModel';
import { ensureShellStyles } from './styles';

ensureShellStyles();

export function offlineState(status: { forcedOffline: boolean; online: boolean }) {
  if (status.forcedOffline) return { label: 'Offline', state: 'offline' as const };
  if (status.online) return { label: 'Online', state: 'online' as const };
  return { label: 'No signal', state: 'nosignal' as const };
}

export function OfflineToggle({ tone = 'dark' }: { tone?: 'dark' | 'light' }) {
  const status = useSyncStatus();
  const { label, state } = offlineState(status);
  const badge = status.forcedOffline ? countBadge(status.pending) : null;
  return (
    <button
      type="button"
      role="switch"
      aria-checked={status.forcedOffline}
      aria-label="Offline mode"
      className="sh-toggle"
      data-tone={tone}
      data-state={state}
      onClick={() => setForcedOffline(!status.forcedOffline)}
    >
      <Icon name={state === 'nosignal' ? 'cloudOff' : 'cloud'} size={16} />
      <span>{label}</span>
      <span className="sh-track" aria-hidden="true">
        <span className="sh-thumb" />
      </span>
      {badge ? (
        <span className="sh-count" aria-label={`${badge} queued`} style={{ top: -6, right: -6 }}>
          {badge}
        </span>
      ) : null}
    </button>
  );
}
