// Where the expense form finds a draft the assistant prepared. The assistant provides the store; until
// it does, a draft link reads nothing.
import { centsToDecimal } from '../money';

export interface IvraExpenseDraft {
  amount_cents: number;
  date?: string | null;
  payee?: string | null;
  note?: string | null;
}

export interface ExpenseDraftStore {
  /** The draft under this id, left in the store; null when there is none. */
  read(id: string): Promise<IvraExpenseDraft | null>;
  discard(id: string): void;
}

let provided: ExpenseDraftStore | null = null;

export function provideExpenseDraftStore(store: ExpenseDraftStore | null): void {
  provided = store;
}

export function expenseDraftStore(): ExpenseDraftStore | null {
  return provided;
}

/** The draft's amount as the form's amount text: "1250.00" for 125000 cents. */
export function ivraDraftAmount(cents: number): string {
  return Number.isSafeInteger(cents) && cents > 0 ? centsToDecimal(cents) : '';
}
