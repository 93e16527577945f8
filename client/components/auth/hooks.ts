import { useEffect, useMemo, useRef, useState } from 'react';

/** A resend countdown that falls by one every second until it reaches zero. */
export function useCountdown() {
  const [secondsLeft, setSecondsLeft] = useState(0);
  useEffect(() => {
    if (secondsLeft <= 0) return;
    const timer = setTimeout(() => setSecondsLeft((s) => Math.max(s - 1, 0)), 1000);
    return () => clearTimeout(timer);
  }, [secondsLeft]);
  return useMemo(
    () => ({
      secondsLeft,
      start: (seconds: number) => setSecondsLeft(Math.max(0, Math.ceil(seconds))),
      reset: () => setSecondsLeft(0),
    }),
    [secondsLeft],
  );
}

export interface AttemptGuard {
  /** The attempt a request belongs to; take it before sending. */
  take: () => number;
  /** True while no step change or departure has happened since `take`. */
  isCurrent: (attempt: number) => boolean;
  /** Going back or leaving: replies to earlier requests are dropped. */
  move: () => void;
}

/** Guards multi-step screens against late replies acting on a later step; leaving the screen moves it too. */
export function useAttemptGuard(): AttemptGuard {
  const counter = useRef(0);
  useEffect(() => {
    const ref = counter;
    return () => {
      ref.current += 1;
    };
  }, []);
  return useMemo(
    () => ({
      take: () => counter.current,
      isCurrent: (attempt: number) => counter.current === attempt,
      move: () => {
        counter.current += 1;
      },
    }),
    [],
  );
}
