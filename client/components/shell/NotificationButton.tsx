// The bell with the unread count; opens the notification centre.
import { useNavigate } from 'react-router-dom';
import { bellLabel } from '../../services/notifications/list';
import { useNotificationsStore } from '../../stores/notifications';
import { Icon } from './icons';
import { ensureShellStyles } from './styles';

ensureShellStyles();

export function NotificationButton({ tone = 'dark' }: { tone?: 'dark' | 'light' }) {
  const unread = useNotificationsStore((s) => s.unreadCount);
  const navigate = useNavigate();
  const { count, label } = bellLabel(unread);
  return (
    <button
      type="button"
      className={tone === 'dark' ? 'sh-dark-btn' : 'sh-light-btn'}
      aria-label={label}
      title="Notifications"
      onClick={() => void navigate('/notifications')}
    >
      <Icon name="bell" />
      {count ? (
        <span className="sh-count" aria-hidden="true">
          {count}
        </span>
      ) : null}
    </button>
  );
}
