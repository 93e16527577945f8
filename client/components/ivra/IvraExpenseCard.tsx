import { parseIvraExpenseAction, type IvraExpenseAction } from '../../services/ivra/contract';
import { formatKES } from '../../services/money';
import { useAuthStore } from '../../stores/auth';
import { useIvraDraftStore } from '../../stores/ivraDrafts';
import { Button } from '../ui/Button';
import { EXPENSE_FORM_PATH, useIvraReview } from './review';

export function IvraExpenseCard({ action }: { action: IvraExpenseAction }) {
  const allowed = useAuthStore((s) => s.hasPermission('record_expenses'));
  const { review, error } = useIvraReview(
    () => {
      const again = parseIvraExpenseAction(action);
      if (!again) throw new Error('Ivra prepared an invalid expense draft.');
      return useIvraDraftStore.getState().stage(again);
    },
    EXPENSE_FORM_PATH,
    'ivraDraft',
  );
  return (
    <section className="iv-card" aria-label="Expense draft">
      <h3>Expense draft</h3>
      <div>{formatKES(action.amount_cents, { minimumFractionDigits: 2 })}</div>
      {action.date ? <div>Date: {action.date}</div> : null}
      {action.payee ? <div>Payee: {action.payee}</div> : null}
      {action.note ? <div>Note: {action.note}</div> : null}
      <div className="iv-muted">Nothing is saved until you review and save it on the expense form.</div>
      {allowed ? (
        <Button size="sm" onClick={review}>
          Review expense
        </Button>
      ) : (
        <div className="iv-muted">You don&apos;t have permission to record expenses.</div>
      )}
      {error ? (
        <div className="iv-error" role="alert">
          {error}
        </div>
      ) : null}
    </section>
  );
}
