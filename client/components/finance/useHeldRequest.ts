// A held write for a form: the machine of services/finance with a re-render on every change of state.
import { useMemo, useReducer } from 'react';
import { createHeldRequest, type HeldOutcome, type HeldRequestOptions } from '../../services/finance';

export function useHeldRequest<P, R>(options: HeldRequestOptions<P, R>) {
  const [, bump] = useReducer((n: number) => n + 1, 0);
  // The options' functions are read once: the machine outlives re-renders of the form.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const machine = useMemo(() => createHeldRequest(options), []);
  return useMemo(
    () => ({
      get held() {
        return machine.held;
      },
      get saving() {
        return machine.saving;
      },
      get locked() {
        return machine.locked;
      },
      async save(build: () => P): Promise<HeldOutcome<R>> {
        const running = machine.save(build);
        bump();
        try {
          return await running;
        } finally {
          bump();
        }
      },
      reset() {
        machine.reset();
        bump();
      },
    }),
    [machine],
  );
}
