// What each way of paying charges for a cart, and the fields a sale sends to the service. Pure
// functions over the cart; every amount is in shillings with the till's cent rounding.
import { mpesaFeeFor, resolveDiscount, round2, type FeeSeller, type SaleDiscount } from '../money';
import type { CartLine, SaleCustomer } from '../till/cart';

export type TenderMethod = 'cash' | 'mpesa' | 'card';
export const TENDER_METHODS: readonly TenderMethod[] = ['cash', 'mpesa', 'card'];

export const DEFAULT_CARD_RATE = 0.029;

/** The seller fields the sheet reads. */
export interface TenderSeller extends FeeSeller {
  _id?: string;
  currency?: string | null;
  split_payments?: boolean | null;
  transaction_fee_rates?: { card?: number | null } | null;
}

export interface TenderAmounts {
  gross: number;
  discount: number;
  /** What cash (and an M-Pesa payment recorded from the SMS) records. */
  sale: number;
  mpesaFee: number;
  mpesa: number;
  cardRate: number;
  cardFee: number;
  card: number;
}

function finite(n: unknown): number {
  return typeof n === 'number' && Number.isFinite(n) ? n : 0;
}

export function cardRateOf(seller: TenderSeller | null | undefined): number {
  const rate = seller?.transaction_fee_rates?.card;
  return typeof rate === 'number' && Number.isFinite(rate) && rate >= 0 ? rate : DEFAULT_CARD_RATE;
}

export function tenderAmounts(
  lines: readonly CartLine[],
  discount: SaleDiscount | null | undefined,
  seller: TenderSeller | null | undefined,
): TenderAmounts {
  let gross = 0;
  for (const line of lines) gross += finite(line.price) * finite(line.quantity);
  gross = round2(gross);
  const off = resolveDiscount(discount, gross);
  const net = gross - off;
  const sale = round2(net);
  const mpesaFee = mpesaFeeFor(seller, net);
  const cardRate = cardRateOf(seller);
  const cardFee =
    seller?.split_payments === true && seller.pass_fees_to_buyer !== false && net > 0
      ? Math.round(net * cardRate)
      : 0;
  return {
    gross,
    discount: off,
    sale,
    mpesaFee,
    mpesa: round2(sale + mpesaFee),
    cardRate,
    cardFee,
    card: round2(sale + cardFee),
  };
}

/**
 * The amount each method button shows: the amount that will be recorded. An M-Pesa payment taken
 * from the customer's SMS while offline is recorded without the fee, so its button shows none.
 */
export function methodAmounts(amounts: TenderAmounts, online: boolean): Record<TenderMethod, number> {
  return { cash: amounts.sale, mpesa: online ? amounts.mpesa : amounts.sale, card: amounts.card };
}

/** Change due for the cash typed; 0 while short. */
export function changeDue(cashReceived: number, sale: number): number {
  return Math.max(0, round2(cashReceived - sale));
}

export interface DiscountFields {
  discount_type: 'voucher' | 'percentage' | 'amount';
  discount_value: number;
  coupon_code?: string;
}

export function discountFields(discount: SaleDiscount | null | undefined): DiscountFields {
  if (discount?.mode === 'voucher' && discount.code)
    return { discount_type: 'voucher', discount_value: 0, coupon_code: discount.code };
  if (discount?.mode === 'percent')
    return {
      discount_type: 'percentage',
      discount_value: Math.min(100, Math.max(0, finite(discount.value))),
    };
  return { discount_type: 'amount', discount_value: Math.max(0, finite(discount?.value)) };
}

export interface ServiceSaleItem {
  product_id: string;
  variant_id?: string;
  variant_name?: string;
  image?: string;
  quantity: number;
}

/** Lines as the service takes them: no price, since it prices the sale from its own catalogue. */
export function serviceItems(lines: readonly CartLine[]): ServiceSaleItem[] {
  return lines.map((l) => {
    const item: ServiceSaleItem = { product_id: l.product_id, quantity: l.quantity };
    if (l.variant_id) item.variant_id = l.variant_id;
    if (l.variant_name) item.variant_name = l.variant_name;
    if (l.image) item.image = l.image;
    return item;
  });
}

export function serviceCustomer(
  customer: SaleCustomer | null | undefined,
): { name: string; email: string; phone: string } | undefined {
  if (!customer) return undefined;
  return { name: customer.name, email: customer.email ?? '', phone: customer.phone ?? '' };
}
