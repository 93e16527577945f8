// A write that must not happen twice (an expense, a money account). The payload sent is kept until the
// service gives a definite answer: a confirmation, or a 400 that says nothing was recorded. Anything
// else (a time-out, a 500, a reply without the record) keeps it, and the next save resends it unchanged
// with the same key.
import { expenseValidationRejected } from './labels';

export type HeldOutcome<R> =
  | { kind: 'saved'; result: R }
  | { kind: 'rejected'; error: unknown }
  | { kind: 'unconfirmed'; error: unknown }
  | { kind: 'busy' };

export class UnconfirmedWriteError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'UnconfirmedWriteError';
  }
}

export interface HeldRequestOptions<P, R> {
  send: (payload: P) => Promise<R>;
  /** The reply carries the saved record. */
  confirmed: (reply: R) => boolean;
  /** Shown when a success reply does not carry the record. */
  unconfirmedMessage: string;
}

export interface HeldRequest<P, R> {
  readonly held: P | null;
  readonly saving: boolean;
  /** True while saving or holding an unconfirmed payload: the fields must not change. */
  readonly locked: boolean;
  /** Sends the held payload, else the one `build` makes (which may throw a validation error). */
  save(build: () => P): Promise<HeldOutcome<R>>;
  /** Forgets the held payload (the form is discarded or begins a new record). */
  reset(): void;
}

export function createHeldRequest<P, R>(options: HeldRequestOptions<P, R>): HeldRequest<P, R> {
  let held: P | null = null;
  let saving = false;
  return {
    get held() {
      return held;
    },
    get saving() {
      return saving;
    },
    get locked() {
      return saving || held !== null;
    },
    async save(build) {
      if (saving) return { kind: 'busy' };
      const payload = held ?? build();
      held = payload;
      saving = true;
      try {
        const reply = await options.send(payload);
        if (!options.confirmed(reply)) throw new UnconfirmedWriteError(options.unconfirmedMessage);
        held = null;
        return { kind: 'saved', result: reply };
      } catch (error) {
        if (expenseValidationRejected(error)) {
          held = null;
          return { kind: 'rejected', error };
        }
        return { kind: 'unconfirmed', error };
      } finally {
        saving = false;
      }
    },
    reset() {
      if (!saving) held = null;
    },
  };
}
