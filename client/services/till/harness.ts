// A headless till for tests: the cart rules, the add dialog and scanning, without rendering.
import type { FeeSeller, SaleDiscount } from '../money';
import type { Product } from '../records';
import { confirmLines, openAddDialog, type AddDialogState } from './addDialog';
import {
  EMPTY_CART,
  cartReducer,
  cartTotals,
  methodPreview,
  type Cart,
  type CartAction,
  type SaleCustomer,
} from './cart';
import { discountFromInput } from './discount';
import { scanOutcome, type ScanOutcome } from './scan';

export interface TillHarness {
  readonly cart: Cart;
  /** Taps a product and confirms the dialog after `choose` adjusts it. */
  tap(productId: string, choose?: (d: AddDialogState) => AddDialogState): void;
  /** Opens the dialog for the cart line and confirms after `choose`. */
  edit(key: string, choose: (d: AddDialogState) => AddDialogState): void;
  scan(code: string): ScanOutcome;
  typeDiscount(mode: 'amount' | 'percent', text: string): SaleDiscount;
  attach(customer: SaleCustomer | null): void;
  dispatch(action: CartAction): void;
  totals(): ReturnType<typeof cartTotals> & { preview: ReturnType<typeof methodPreview> };
}

export function createTillHarness(products: Product[], seller: FeeSeller | null = null): TillHarness {
  let cart: Cart = EMPTY_CART;
  const dispatch = (action: CartAction) => {
    cart = cartReducer(cart, action);
  };
  const product = (id: string) => {
    const p = products.find((x) => x._id === id);
    if (!p) throw new Error(`no product ${id}`);
    return p;
  };
  const confirm = (d: AddDialogState) => {
    const { lines, replaces } = confirmLines(d);
    dispatch({ type: 'write', lines, replaces });
  };
  return {
    get cart() {
      return cart;
    },
    tap(productId, choose = (d) => d) {
      confirm(choose(openAddDialog(product(productId))));
    },
    edit(key, choose) {
      const line = cart.lines.find((l) => l.key === key);
      if (!line) throw new Error(`no line ${key}`);
      confirm(choose(openAddDialog(product(line.product_id), line)));
    },
    scan(code) {
      const outcome = scanOutcome(products, code);
      if (outcome.kind === 'add') dispatch({ type: 'scan', line: outcome.line });
      return outcome;
    },
    typeDiscount(mode, text) {
      const discount = discountFromInput(mode, text);
      dispatch({ type: 'discount', discount });
      return discount;
    },
    attach(customer) {
      dispatch({ type: 'customer', customer });
    },
    dispatch,
    totals() {
      const t = cartTotals(cart);
      return { ...t, preview: methodPreview(seller, t.total) };
    },
  };
}
