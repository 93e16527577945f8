import type { IvraOrderAction } from '../../services/ivra/contract';
import { validateIvraOrderDraft } from '../../services/ivra/drafts';
import { useAuthStore } from '../../stores/auth';
import { useIvraOrderDraftStore } from '../../stores/ivraDrafts';
import { Button } from '../ui/Button';
import { ORDER_FORM_PATH, useIvraReview } from './review';

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

export function IvraOrderCard({ action, replaced }: { action: IvraOrderAction; replaced: boolean }) {
  const allowed = useAuthStore((s) => s.hasPermission('manage_orders'));
  const { review, error } = useIvraReview(
    () => useIvraOrderDraftStore.getState().stage(validateIvraOrderDraft(action)),
    ORDER_FORM_PATH,
    'ivraOrderDraft',
  );
  const units = action.items.reduce((n, item) => n + item.quantity, 0);
  return (
    <section className="iv-card" aria-label="Order draft">
      <h3>Order draft</h3>
      {replaced ? <div className="iv-muted">Replaced by a newer order draft below.</div> : null}
      <div>
        {plural(action.items.length, 'product')} · {plural(units, 'unit')}
      </div>
      {action.note ? <div>Note: {action.note}</div> : null}
      <div className="iv-muted">
        Customer, items and current prices load on the order page. No order is created, paid or sent until you
        choose Create order.
      </div>
      {allowed ? (
        <Button size="sm" onClick={review} disabled={replaced}>
          Review order
        </Button>
      ) : (
        <div className="iv-muted">You don&apos;t have permission to create orders.</div>
      )}
      {error ? (
        <div className="iv-error" role="alert">
          {error}
        </div>
      ) : null}
    </section>
  );
}
