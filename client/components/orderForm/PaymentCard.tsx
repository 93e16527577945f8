// "Payment": the totals, the order discount and shipping, and the two ways to end the order.
import { Button } from '../ui/Button';
import { Card } from '../ui/display';
import { money2 } from '../../services/orders/format';
import type { FormAction, FormTotals, OrderForm } from '../../services/orderForm/form';
import { DiscountEditor } from './DiscountEditor';

const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? '' : 's'}`;

export function PaymentCard({
  form,
  totals,
  busy,
  dispatch,
  onInvoice,
  onPaid,
}: {
  form: OrderForm;
  totals: FormTotals;
  busy: boolean;
  dispatch: (a: FormAction) => void;
  onInvoice: () => void;
  onPaid: () => void;
}) {
  const set = (patch: Partial<OrderForm>) => dispatch({ type: 'set', patch });
  return (
    <Card title="Payment">
      <div className="of-rows">
        <div className="of-row">
          <span>
            Subtotal <span className="of-muted">{plural(totals.units, 'item')}</span>
          </span>
          <span>{money2(totals.subtotal)}</span>
        </div>
        {totals.itemDiscounts > 0 ? (
          <div className="of-row">
            <span>
              Item discounts <span className="of-muted">{plural(totals.discountedLines, 'line')}</span>
            </span>
            <span>{`−${money2(totals.itemDiscounts)}`}</span>
          </div>
        ) : null}
        <div className="of-row">
          <span>Discount</span>
          {form.discountOpen ? (
            <DiscountEditor
              label="Order discount"
              mode={form.discountMode}
              text={form.discountText}
              reduction={totals.orderDiscount}
              onMode={(discountMode) => set({ discountMode })}
              onText={(discountText) => set({ discountText })}
              onRemove={() => set({ discountOpen: false, discountText: '' })}
            />
          ) : (
            <span className="of-row" style={{ gap: 12 }}>
              <button type="button" className="of-link" onClick={() => set({ discountOpen: true })}>
                Add discount
              </button>
              <span aria-hidden="true">—</span>
            </span>
          )}
        </div>
        <div className="of-row">
          <span>Shipping</span>
          {form.shipping === 'custom' || form.shippingText !== '' ? (
            <span className="of-disc" role="group" aria-label="Shipping">
              <span className="of-toggle">
                <button
                  type="button"
                  aria-pressed={form.shipping === 'free'}
                  onClick={() => set({ shipping: 'free' })}
                >
                  Free
                </button>
                <button
                  type="button"
                  aria-pressed={form.shipping === 'custom'}
                  onClick={() => set({ shipping: 'custom' })}
                >
                  Custom
                </button>
              </span>
              {form.shipping === 'custom' ? (
                <input
                  aria-label="Shipping amount"
                  inputMode="decimal"
                  placeholder="0.00"
                  value={form.shippingText}
                  onChange={(e) => set({ shippingText: e.target.value })}
                />
              ) : null}
              <span>{money2(totals.shipping)}</span>
            </span>
          ) : (
            <button type="button" className="of-link" onClick={() => set({ shipping: 'custom' })}>
              Add shipping or delivery
            </button>
          )}
        </div>
        <div className="of-row">
          <span>
            Estimated tax <span className="of-muted">Not calculated</span>
          </span>
          <span>—</span>
        </div>
        <div className="of-row" data-strong="true">
          <span>Total</span>
          <span>{money2(totals.total)}</span>
        </div>
      </div>
      <div className="of-actions">
        <Button variant="secondary" disabled={busy} onClick={onInvoice}>
          Send invoice
        </Button>
        <Button disabled={busy} onClick={onPaid}>
          Mark as paid
        </Button>
      </div>
    </Card>
  );
}
