import { useEffect, useMemo, useRef, useState } from 'react';
import { authErrorMessage } from './lib/errors';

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

/** The message under a sign-in form. */
export interface AuthMessage {
  tone: 'critical' | 'success';
  text: string;
}

/** Turns a failure into the text to show: a fixed fallback sentence, or a rule of the screen's own. */
export type FailureText = string | ((error: unknown) => string);

/**
 * The one request a sign-in screen has in flight: which action is busy, the message under the form, and
 * the attempt guard that drops the outcome of a request once the user went back or left.
 */
export function useAuthRequest<Kind extends string>() {
  const guard = useAttemptGuard();
  const [busy, setBusy] = useState<Kind | null>(null);
  const [message, setMessage] = useState<AuthMessage | null>(null);

  async function run<T>(
    kind: Kind,
    request: () => Promise<T>,
    onDone: (value: T) => void | Promise<void>,
    onFail: FailureText,
  ) {
    const attempt = guard.take();
    setBusy(kind);
    setMessage(null);
    try {
      const value = await request();
      if (guard.isCurrent(attempt)) await onDone(value);
    } catch (err) {
      if (guard.isCurrent(attempt))
        setMessage({
          tone: 'critical',
          text: typeof onFail === 'string' ? authErrorMessage(err, onFail) : onFail(err),
        });
    } finally {
      if (guard.isCurrent(attempt)) setBusy(null);
    }
  }

  /** A step change: the request in flight no longer counts and its message goes. */
  function drop() {
    guard.move();
    setBusy(null);
    setMessage(null);
  }

  const fail = (text: string) => setMessage({ tone: 'critical', text });

  return { guard, busy, message, setMessage, fail, run, drop };
}
