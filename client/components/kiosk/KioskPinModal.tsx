// The kiosk PIN dialog: starting kiosk mode (with the stored PIN or a new one) and the staff exit.
import { useEffect, useRef, useState } from 'react';
import { colors, fontSizes, fontWeights, radii, space } from '../theme/tokens';
import { ensureStyleSheet } from '../theme/styles';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { KIOSK_PIN_LENGTH, lockoutSecondsLeft, useKioskStore } from '../../stores/kiosk';

const px = (n: number) => `${n}px`;
const s = (i: number) => px(space[i] ?? 0);
const fs = (i: number) => px(fontSizes[i] ?? 0);

ensureStyleSheet(
  'td-kiosk-pin',
  () => `
.kiosk-pin-pad{display:grid;grid-template-columns:repeat(3,72px);gap:${s(3)};justify-content:center;}
.kiosk-pin-pad button{height:64px;border-radius:${px(radii.full)};border:1px solid ${colors.border};background:${colors.surface};font-size:${fs(6)};font-weight:${fontWeights.bold};cursor:pointer;}
.kiosk-pin-pad button:disabled{opacity:.4;cursor:not-allowed;}
.kiosk-pin-dots{display:flex;gap:${s(3)};justify-content:center;margin:${s(4)} 0;}
.kiosk-pin-dots span{width:16px;height:16px;border-radius:${px(radii.full)};border:2px solid ${colors.text};}
.kiosk-pin-dots span[data-on='true']{background:${colors.text};}
.kiosk-pin-error{color:${colors.errorText};font-size:${fs(2)};text-align:center;margin:0;}
`,
);

type Stage = 'unlock' | 'start' | 'create' | 'confirm';

const STAGES: Record<Stage, { title: string; text: string }> = {
  unlock: { title: 'Staff exit', text: 'Enter your PIN to exit kiosk mode.' },
  start: {
    title: 'Start kiosk mode?',
    text: 'The till locks into a customer self-checkout screen. Exiting requires your PIN.',
  },
  create: { title: 'Set exit PIN', text: "Choose a 4-digit PIN you'll use to exit kiosk mode." },
  confirm: { title: 'Confirm PIN', text: 'Enter the same 4 digits again.' },
};

const SUBMIT_DELAY_MS = 120;
const clock = () => Date.now();
const KEYS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '', '0', 'back'] as const;

export interface KioskPinModalProps {
  mode: 'activate' | 'unlock';
  onClose: () => void;
  /** Kiosk mode was started, or left with the right PIN. */
  onDone: () => void;
}

export function KioskPinModal({ mode, onClose, onDone }: KioskPinModalProps) {
  const hasPin = useKioskStore((s) => s.hasPin);
  const lockedUntil = useKioskStore((s) => s.lockedUntil);
  const [stage, setStage] = useState<Stage>(mode === 'unlock' ? 'unlock' : hasPin ? 'start' : 'create');
  const [digits, setDigits] = useState('');
  const [first, setFirst] = useState('');
  const [message, setMessage] = useState<string | null>(null);
  const [now, setNow] = useState(clock);
  const busy = useRef(false);
  const secondsLeft = lockoutSecondsLeft(lockedUntil, now);
  const locked = stage === 'unlock' && secondsLeft > 0;

  useEffect(() => {
    if (lockedUntil <= clock()) return;
    const t = setInterval(() => setNow(clock()), 1000);
    return () => clearInterval(t);
  }, [lockedUntil]);

  const fail = () => setMessage('Something went wrong. Try again.');

  const submit = async (pin: string) => {
    const kiosk = useKioskStore.getState();
    if (stage === 'unlock') {
      const ok = await kiosk.verifyExit(pin);
      setDigits('');
      if (ok) return onDone();
      setNow(clock());
      setMessage(useKioskStore.getState().lockedUntil > clock() ? null : 'Wrong PIN. Try again.');
      return;
    }
    if (stage === 'create') {
      setFirst(pin);
      setDigits('');
      setMessage(null);
      setStage('confirm');
      return;
    }
    if (stage === 'confirm') {
      setDigits('');
      if (pin !== first) {
        setMessage("PINs didn't match. Start again.");
        setStage('create');
        return;
      }
      await kiosk.activate(pin);
      onDone();
    }
  };

  const press = (key: (typeof KEYS)[number]) => {
    if (busy.current || locked) return;
    if (key === 'back') return setDigits((d) => d.slice(0, -1));
    if (key === '' || digits.length >= KIOSK_PIN_LENGTH) return;
    const next = digits + key;
    setDigits(next);
    setMessage(null);
    if (next.length === KIOSK_PIN_LENGTH) {
      busy.current = true;
      setTimeout(() => {
        submit(next)
          .catch(fail)
          .finally(() => {
            busy.current = false;
          });
      }, SUBMIT_DELAY_MS);
    }
  };

  const startWithStored = async () => {
    try {
      await useKioskStore.getState().activate();
      onDone();
    } catch {
      setStage('create');
    }
  };

  const { title, text } = STAGES[stage];
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title={title} description={text}>
      {stage === 'start' ? (
        <div style={{ display: 'flex', gap: 8, justifyContent: 'flex-end', flexWrap: 'wrap' }}>
          <Button variant="secondary" onClick={() => setStage('create')}>
            Use a new PIN
          </Button>
          <Button onClick={() => void startWithStored()}>Start kiosk</Button>
        </div>
      ) : (
        <div onKeyDown={(e) => /^[0-9]$/.test(e.key) && press(e.key as (typeof KEYS)[number])}>
          <div className="kiosk-pin-dots" aria-hidden="true">
            {Array.from({ length: KIOSK_PIN_LENGTH }, (_, i) => (
              <span key={i} data-on={i < digits.length} />
            ))}
          </div>
          <p className="td-visually-hidden" role="status">
            {`${digits.length} of ${KIOSK_PIN_LENGTH} digits entered`}
          </p>
          {locked ? (
            <p
              className="kiosk-pin-error"
              role="alert"
            >{`Too many wrong attempts. Try again in ${secondsLeft}s.`}</p>
          ) : message ? (
            <p className="kiosk-pin-error" role="alert">
              {message}
            </p>
          ) : null}
          <div className="kiosk-pin-pad" role="group" aria-label="PIN keypad">
            {KEYS.map((key, i) =>
              key === '' ? (
                <span key={i} />
              ) : (
                <button
                  key={i}
                  type="button"
                  aria-label={key === 'back' ? 'Delete digit' : key}
                  disabled={locked}
                  onClick={() => press(key)}
                >
                  {key === 'back' ? '⌫' : key}
                </button>
              ),
            )}
          </div>
        </div>
      )}
    </Dialog>
  );
}
