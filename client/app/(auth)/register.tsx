import { useState, type ReactNode } from 'react';
import { Link, useNavigate } from 'react-router-dom';
import { backInApp } from '@/components/shell/backInApp';
import { useAfterSignInStore } from '@/components/auth/afterSignIn';
import { AuthFrame } from '@/components/auth/AuthFrame';
import { CountryPicker } from '@/components/auth/CountryPicker';
import { CodeStep, EmailField, NameFields, NewPasswordFields } from '@/components/auth/fields';
import { useAuthRequest, useCountdown } from '@/components/auth/hooks';
import { authErrorMessage } from '@/components/auth/lib/errors';
import {
  ALREADY_REGISTERED,
  CATEGORIES,
  EMPTY_REGISTRATION,
  EXPERIENCE_LEVELS,
  firstInvalidStep,
  isAlreadyRegistered,
  REGISTRATION_STEPS,
  registerBody,
  SALES_CHANNELS,
  STEP,
  validateRegistrationStep,
  type RegistrationErrors,
  type RegistrationValues,
} from '@/components/auth/lib/registration';
import { Button } from '@/components/ui/Button';
import { codeOf, emptyCode, isCodeComplete } from '@/components/ui/codeEntry';
import { Checkbox, RadioGroup } from '@/components/ui/controls';
import { PhoneField, TextField } from '@/components/ui/fields';
import { Text } from '@/components/ui/Text';
import { authAPI } from '@/services/api/auth';
import { sellerAPI } from '@/services/api/seller';
import { SESSION_KEYS, writeSessionKey } from '@/services/api/session';
import { useAuthStore } from '@/stores/auth';

const RESEND_SECONDS = 60;
const THEMES_PATH = '/online-store/themes';

type Busy = 'send' | 'verify' | 'register';

export default function RegisterScreen() {
  const navigate = useNavigate();
  const completeLogin = useAuthStore((s) => s.completeLogin);
  const { guard, busy, message, run, drop } = useAuthRequest<Busy>();
  const countdown = useCountdown();

  const [step, setStep] = useState<number>(STEP.email);
  const [values, setValues] = useState<RegistrationValues>(EMPTY_REGISTRATION);
  const [errors, setErrors] = useState<RegistrationErrors>({});
  const [digits, setDigits] = useState(emptyCode);

  function set<K extends keyof RegistrationValues>(key: K, value: RegistrationValues[K]) {
    setValues((v) => ({ ...v, [key]: value }));
    setErrors((e) => ({ ...e, [key]: undefined }));
  }

  function goTo(next: number) {
    drop();
    setErrors({});
    setStep(next);
  }

  function back() {
    if (step === STEP.verify) {
      setDigits(emptyCode());
      goTo(STEP.email);
    } else if (step === STEP.email) {
      guard.move();
      backInApp(navigate, '/login');
    } else {
      goTo(step - 1);
    }
  }

  function sendCode(thenStep: number | null) {
    void run(
      'send',
      () => authAPI.sendVerificationCode({ email: values.email.trim() }),
      () => {
        countdown.start(RESEND_SECONDS);
        setDigits(emptyCode());
        if (thenStep !== null) goTo(thenStep);
      },
      'Failed to send verification code',
    );
  }

  function verify(code: string) {
    if (code.length !== 6 || busy === 'verify') return;
    void run(
      'verify',
      () => authAPI.verifyEmail({ email: values.email.trim(), code }),
      () => goTo(STEP.about),
      (err) => {
        setDigits(emptyCode());
        return authErrorMessage(err, 'Invalid verification code');
      },
    );
  }

  function register() {
    const invalid = firstInvalidStep(values);
    if (invalid) {
      goTo(invalid.step);
      setErrors(invalid.errors);
      return;
    }
    const body = registerBody(values);
    const phone = values.mpesaPhone.trim();
    void run(
      'register',
      async () => (await authAPI.register(body)).data,
      async (reply) => {
        const token = reply?.token;
        if (token) writeSessionKey(SESSION_KEYS.token, token);
        if (phone) {
          try {
            await sellerAPI.updatePayoutSettings({
              payout_method: 'mpesa',
              mpesa_type: 'personal',
              mpesa_phone: phone,
              // A payout account is set behind the login's password, which was typed a moment ago.
              password: values.password,
            });
          } catch {
            // The payout number can be set again in the payment settings; registration is done.
          }
        }
        if (token) useAfterSignInStore.getState().setTarget({ path: THEMES_PATH, token });
        await completeLogin({ token, seller: reply?.seller, device_code: reply?.device_code });
      },
      (err) =>
        isAlreadyRegistered(err)
          ? ALREADY_REGISTERED
          : authErrorMessage(err, 'Registration failed. Please try again.'),
    );
  }

  function next() {
    if (step === STEP.verify) {
      verify(codeOf(digits));
      return;
    }
    const stepErrors = validateRegistrationStep(step, values);
    setErrors(stepErrors);
    if (Object.keys(stepErrors).length > 0) return;
    if (step === STEP.email) sendCode(STEP.verify);
    else if (step === STEP.password) register();
    else goTo(step + 1);
  }

  const meta = REGISTRATION_STEPS[step] ?? REGISTRATION_STEPS[0];
  const subtitle = step === STEP.verify ? `${meta?.subtitle ?? ''}${values.email.trim()}` : meta?.subtitle;
  const lastStep = step === STEP.password;

  return (
    <AuthFrame
      title={meta?.title ?? ['Create your', 'account']}
      subtitle={subtitle}
      onBack={back}
      progress={{ value: step + 1, max: REGISTRATION_STEPS.length }}
      onSubmit={next}
      message={message}
      footer={
        step === STEP.email ? (
          <p className="auth-links">
            Already have an account?{' '}
            <Link className="td-link" to="/login">
              Sign in
            </Link>
          </p>
        ) : null
      }
    >
      <Text variant="micro" tone="subdued">
        Step {step + 1} of {REGISTRATION_STEPS.length}
      </Text>
      {step === STEP.email ? (
        <EmailField value={values.email} onChange={(v) => set('email', v)} error={errors.email} />
      ) : null}

      {step === STEP.verify ? (
        <CodeStep
          label="Verification code"
          digits={digits}
          onDigits={setDigits}
          onVerify={verify}
          busy={busy}
          secondsLeft={countdown.secondsLeft}
          onResend={() => sendCode(null)}
          withVerify={false}
        />
      ) : null}

      {step === STEP.about ? (
        <NameFields
          firstName={values.firstName}
          lastName={values.lastName}
          onFirstName={(v) => set('firstName', v)}
          onLastName={(v) => set('lastName', v)}
          errors={errors}
        />
      ) : null}

      {step === STEP.category ? (
        <ChoiceError error={errors.category}>
          <RadioGroup
            label="Store category"
            card
            columns={2}
            value={values.category}
            onChange={(v) => set('category', v)}
            options={CATEGORIES.map((c) => ({ value: c.key, label: c.label }))}
          />
        </ChoiceError>
      ) : null}

      {step === STEP.channels ? (
        <ChoiceError error={errors.salesChannels}>
          <div className="td-choice-group" data-columns="2" role="group" aria-label="Sales channels">
            {SALES_CHANNELS.map((c) => (
              <Checkbox
                key={c.key}
                card
                label={c.label}
                checked={values.salesChannels.includes(c.key)}
                onChange={(on) =>
                  set(
                    'salesChannels',
                    on
                      ? SALES_CHANNELS.map((x) => x.key).filter(
                          (k) => k === c.key || values.salesChannels.includes(k),
                        )
                      : values.salesChannels.filter((k) => k !== c.key),
                  )
                }
              />
            ))}
          </div>
        </ChoiceError>
      ) : null}

      {step === STEP.experience ? (
        <ChoiceError error={errors.experience}>
          <RadioGroup
            label="Experience"
            card
            value={values.experience}
            onChange={(v) => set('experience', v)}
            options={EXPERIENCE_LEVELS.map((c) => ({ value: c.key, label: c.label }))}
          />
        </ChoiceError>
      ) : null}

      {step === STEP.store ? (
        <>
          <TextField
            label="Store name"
            autoComplete="organization"
            autoFocus
            value={values.storeName}
            onChange={(v) => set('storeName', v)}
            error={errors.storeName}
          />
          <CountryPicker value={values.country} onChange={(v) => set('country', v)} error={errors.country} />
        </>
      ) : null}

      {step === STEP.password ? (
        <>
          <NewPasswordFields
            password={values.password}
            confirm={values.confirmPassword}
            onPassword={(v) => set('password', v)}
            onConfirm={(v) => set('confirmPassword', v)}
            autoFocus
            errors={{ password: errors.password, confirm: errors.confirmPassword }}
          />
          <PhoneField
            label="M-Pesa phone (optional)"
            placeholder="0712345678"
            value={values.mpesaPhone}
            onChange={(v) => set('mpesaPhone', v)}
            error={errors.mpesaPhone}
            hint="Where your sales payouts go. You can add it later."
          />
        </>
      ) : null}

      <Button
        type="submit"
        size="lg"
        fullWidth
        loading={busy === (step === STEP.email ? 'send' : step === STEP.verify ? 'verify' : 'register')}
        disabled={step === STEP.verify && !isCodeComplete(digits)}
      >
        {lastStep ? 'Create store' : step === STEP.verify ? 'Verify' : 'Continue'}
      </Button>
    </AuthFrame>
  );
}

function ChoiceError({ error, children }: { error?: string; children: ReactNode }) {
  return (
    <div className="td-field">
      {children}
      {error ? (
        <span className="td-field-error" role="alert">
          {error}
        </span>
      ) : null}
    </div>
  );
}
