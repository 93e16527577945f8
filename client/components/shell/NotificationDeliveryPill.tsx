// The WhatsApp delivery state of a notification.
import { deliveryPill } from '../../services/notifications/list';
import type { AppNotification } from '../../services/notifications/record';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';

const colorOf = (status: string) =>
  status === 'read' ? colors.primary : status === 'failed' ? colors.error : colors.textSubdued;

export function NotificationDeliveryPill({
  notification,
}: {
  notification: Pick<AppNotification, 'is_whatsapp' | 'whatsapp'>;
}) {
  const pill = deliveryPill(notification);
  if (!pill) return null;
  const color = colorOf(pill.status);
  return (
    <span
      role="img"
      aria-label={pill.accessibilityLabel}
      title={pill.accessibilityLabel}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        gap: space[1],
        padding: `0 ${space[2]}px`,
        borderRadius: radii.full,
        border: `1px solid ${color}`,
        color,
        fontSize: fontSizes[0],
        fontWeight: fontWeights.semibold,
        whiteSpace: 'nowrap',
      }}
    >
      WhatsApp · {pill.label}
    </span>
  );
}
