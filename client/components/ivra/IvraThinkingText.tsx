import { useEffect, useState } from 'react';

const STEPS = [
  'Thinking about your request...',
  "Waiting for Ivra's response...",
  'Still waiting for a response...',
  'This is taking a little longer...',
];

/** What the panel says while a turn is sending: a waiting status, never a claim about reasoning. */
export function IvraThinkingText() {
  const [step, setStep] = useState(0);
  const [details, setDetails] = useState(false);
  useEffect(() => {
    const timer = setInterval(() => setStep((n) => Math.min(n + 1, STEPS.length - 1)), 2500);
    return () => clearInterval(timer);
  }, []);
  return (
    <div role="status" aria-live="polite">
      <div className="iv-muted iv-thinking">{STEPS[step]}</div>
      <button type="button" className="iv-link" aria-expanded={details} onClick={() => setDetails((d) => !d)}>
        Request status details
      </button>
      {details ? (
        <div className="iv-muted">
          The request is pending. This is a waiting status, not a record of Ivra&apos;s reasoning or completed
          checks.
        </div>
      ) : null}
    </div>
  );
}
