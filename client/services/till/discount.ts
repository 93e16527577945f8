// The cart's discount field outside kiosk mode.
import type { SaleDiscount } from '../money';

/** What the typed text becomes: digits and points only, never below 0, at most 100 as a percentage. */
export function discountFromInput(mode: 'amount' | 'percent', text: string): SaleDiscount {
  const cleaned = text.replace(/[^0-9.]/g, '');
  const n = Number.parseFloat(cleaned);
  const value = Math.max(0, Number.isFinite(n) ? n : 0);
  return { mode, value: mode === 'percent' ? Math.min(100, value) : value };
}

export function cleanDiscountText(text: string): string {
  return text.replace(/[^0-9.]/g, '');
}

/** The field keeps what is typed unless it reads more than 0.004 away from the stored value. */
export function discountFieldText(current: string, discount: SaleDiscount): string {
  const typed = Number.parseFloat(current);
  const value = discount.mode === 'voucher' ? 0 : discount.value;
  const typedValue = Number.isFinite(typed) ? typed : 0;
  if (Math.abs(typedValue - value) <= 0.004) return current;
  return value > 0 ? String(value) : '';
}

/** The label of the discount row in the cart. */
export function discountRowLabel(discount: SaleDiscount): string {
  if (discount.mode === 'percent') return `Discount · ${discount.value}%`;
  if (discount.mode === 'voucher' && discount.code) return `Code · ${discount.code}`;
  return 'Discount';
}
