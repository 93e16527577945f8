import { Badge } from '../ui/display';
import type { BadgeSpec } from '../../services/orders';

export function SpecBadge({ spec }: { spec: BadgeSpec | null }) {
  return spec ? <Badge tone={spec.tone}>{spec.label}</Badge> : null;
}
