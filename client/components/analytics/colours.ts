// Colours and icons of traffic sources, devices and order statuses.
import { colors } from '../theme/tokens';
import { SOURCE_COLOURS } from '../../services/analytics/figures';

const GREY = '#6B7280';

export const sourceColour = (source: string) =>
  source === 'direct' ? colors.primary : (SOURCE_COLOURS[source] ?? GREY);
/** The icon beside a source: a link for direct visits, a globe for an unlisted one, else its colour. */
export const sourceIcon = (source: string): 'link' | 'globe' | null =>
  source === 'direct' ? 'link' : SOURCE_COLOURS[source] ? null : 'globe';

export const DEVICE_COLOURS: Record<string, string> = {
  desktop: '#2C6ECB',
  mobile: '#008060',
  tablet: '#B98900',
};

export const STATUS_LABELS: Record<string, { label: string; colour: string }> = {
  pending: { label: 'Pending', colour: '#B98900' },
  confirmed: { label: 'Confirmed', colour: '#2C6ECB' },
  processing: { label: 'Processing', colour: '#6C63FF' },
  shipped: { label: 'Shipped', colour: '#1DA1F2' },
  delivered: { label: 'Delivered', colour: '#008060' },
  cancelled: { label: 'Cancelled', colour: '#D72C0D' },
};
export const statusOf = (key: string) => STATUS_LABELS[key] ?? { label: key, colour: GREY };
