import { statusMeta } from '../../services/invoices';
import { ensureInvoiceStyles } from './styles';

ensureInvoiceStyles();

/** The status label; an overdue invoice adds how late it is ("3d" in lists, "3 days" on its page). */
export function InvoiceStatusBadge({
  status,
  daysOverdue,
  long = false,
}: {
  status: string;
  daysOverdue?: number | null;
  long?: boolean;
}) {
  const meta = statusMeta(status);
  const late =
    status === 'overdue' && typeof daysOverdue === 'number'
      ? ` · ${daysOverdue}${long ? ` day${daysOverdue === 1 ? '' : 's'}` : 'd'}`
      : '';
  return (
    <span className="iv-badge" style={{ color: meta.color, background: meta.background }}>
      {meta.label}
      {late}
    </span>
  );
}
