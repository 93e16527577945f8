// The tender sheet's entry point. Taking payment is built separately; until then this sheet shows
// what would be charged and hands control back, with the props the payment sheet takes.
import { Button, Sheet } from '../../../../components';
import { fmtMoney, type SaleDiscount } from '../../../../services/money';
import { cartTotals, type CartLine, type SaleCustomer } from '../../../../services/till/cart';

export interface TenderSheetProps {
  visible: boolean;
  lines: CartLine[];
  customer: SaleCustomer | null;
  discount: SaleDiscount;
  note: string;
  sellerId: string;
  kiosk: boolean;
  onClose: () => void;
  onComplete: () => void;
  /** A pending M-Pesa prompt, card QR or success screen keeps the kiosk from resetting. */
  onPaymentInFlight: (inFlight: boolean) => void;
}

export function TenderSheet({ visible, lines, discount, onClose }: TenderSheetProps) {
  const { total } = cartTotals({ lines, discount });
  return (
    <Sheet
      open={visible}
      onOpenChange={(open) => !open && onClose()}
      title="Take payment"
      description={`Amount due ${fmtMoney(total)}`}
      footer={
        <Button variant="secondary" onClick={onClose}>
          Back to cart
        </Button>
      }
    >
      <p className="pos-muted">Payment at the till is not available in this version yet.</p>
    </Sheet>
  );
}
