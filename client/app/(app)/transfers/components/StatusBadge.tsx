import { Badge } from '../../../../components';
import { transferStatus } from '../../../../services/inventory';

export function TransferStatusBadge({ status }: { status: string }) {
  const s = transferStatus(status);
  return <Badge tone={s.tone}>{s.label}</Badge>;
}
