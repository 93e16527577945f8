// A collection limit's fill: red when reached, amber from 80 %, else the brand colour.
import { colors } from '../../../../../components/theme/tokens';
import type { LimitTone } from '../../lib/payments';

const FILL: Record<LimitTone, string> = {
  critical: colors.error,
  warning: colors.warning,
  brand: colors.primary,
};

export function LimitBar({ percent, tone, label }: { percent: number; tone: LimitTone; label: string }) {
  return (
    <span
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(percent)}
      data-tone={tone}
      style={{
        display: 'block',
        height: 8,
        borderRadius: 9999,
        background: colors.border,
        overflow: 'hidden',
      }}
    >
      <span style={{ display: 'block', height: '100%', width: `${percent}%`, background: FILL[tone] }} />
    </span>
  );
}
