// Six steps from why to submit: business type, ID type, details, photos, review. The photos upload
// as soon as they are picked and are shown from this device.
import { useEffect, useRef, useState } from 'react';
import { errorMessage } from '../../../../../services/api/http';
import { sellerAPI } from '../../../../../services/api/seller';
import { storageAPI } from '../../../../../services/api/storage';
import { compressImage } from '../../../../../services/products/images';
import { Button } from '../../../../../components/ui/Button';
import { RadioGroup } from '../../../../../components/ui/controls';
import { Notice } from '../../../../../components/ui/display';
import { TextField } from '../../../../../components/ui/fields';
import {
  BUSINESS_TYPES,
  currentPhotos,
  detailsError,
  ID_TYPES,
  idLabel,
  isRegistered,
  photosError,
  slotsFor,
  submissionBody,
  type BusinessType,
  type KycWizard,
  type SlotKey,
} from '../../lib/verification';
import { LimitBar } from '../payments/LimitBar';
import { Panel } from '../SettingsRows';

const STEPS: readonly { title: string; subtitle: (w: KycWizard) => string }[] = [
  { title: 'Why we verify', subtitle: () => 'Two minutes of context before you start' },
  { title: 'How do you sell?', subtitle: () => 'This decides which documents we ask for' },
  {
    title: 'Choose your ID',
    subtitle: (w) =>
      isRegistered(w.business)
        ? 'The personal ID of a director or partner'
        : "Pick the document you'll photograph",
  },
  { title: 'Your details', subtitle: () => 'Must match the documents exactly' },
  { title: 'Document photos', subtitle: () => 'Clear, well-lit, all four corners visible' },
  { title: 'Review & submit', subtitle: () => 'Check everything before sending it in' },
];

const REASONS: readonly [string, string][] = [
  ["It's a legal requirement", 'Payment platforms in Kenya must know who receives money through them.'],
  [
    'It protects your customers',
    'Verified stores keep fraudsters off Tendora, so buyers trust every checkout.',
  ],
  [
    'It unlocks everything',
    'Verified sellers have no collection limits and full access to M-Pesa and card payments.',
  ],
  [
    "It's quick",
    'About 3 minutes to submit. Reviewed within 2 business days. We accept National IDs, passports, Alien IDs, and Refugee IDs.',
  ],
];

const LAST = STEPS.length - 1;

function startingBusiness(value: string): BusinessType {
  return value === 'company' || value === 'partnership' ? value : 'individual';
}

export function VerificationWizard({
  initialBusiness,
  onLeave,
  onSubmitted,
}: {
  initialBusiness: string;
  onLeave: () => void;
  onSubmitted: () => void;
}) {
  const [step, setStep] = useState(0);
  const [w, setW] = useState<KycWizard>(() => ({
    business: startingBusiness(initialBusiness),
    businessName: '',
    idType: 'national_id',
    idNumber: '',
    kraPin: '',
    photos: {},
  }));
  const [uploading, setUploading] = useState<SlotKey | null>(null);
  const [error, setError] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const pickingFor = useRef<SlotKey | null>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  const previews = useRef<string[]>([]);

  useEffect(() => heading.current?.focus(), [step]);
  useEffect(() => () => previews.current.forEach((url) => URL.revokeObjectURL(url)), []);

  const set = (change: Partial<KycWizard>) => setW((prev) => ({ ...prev, ...change }));
  const back = () => {
    if (step === 0) return onLeave();
    setError('');
    setStep(step - 1);
  };
  const next = () => {
    const problem = step === 3 ? detailsError(w) : step === 4 ? photosError(w) : null;
    if (problem) return setError(problem);
    setError('');
    setStep(Math.min(LAST, step + 1));
  };

  const upload = async (slot: SlotKey, file: File) => {
    setUploading(slot);
    setError('');
    try {
      const photo = await compressImage(file, 'general');
      const form = new FormData();
      form.append('file', photo, `${slot}.jpg`);
      const { data } = await storageAPI.uploadKYCDocument(form);
      const reply = typeof data === 'object' && data !== null ? data : {};
      const media = (typeof reply.media === 'object' && reply.media !== null ? reply.media : reply) as Record<
        string,
        unknown
      >;
      const preview = URL.createObjectURL(file);
      previews.current.push(preview);
      setW((prev) => ({ ...prev, photos: { ...prev.photos, [slot]: { media, preview } } }));
    } catch (err) {
      setError(errorMessage(err, 'Could not upload the document. Check your connection and try again.'));
    } finally {
      setUploading(null);
    }
  };

  const submit = async () => {
    const problem = detailsError(w) ?? photosError(w);
    if (problem) return setError(problem);
    setSubmitting(true);
    setError('');
    try {
      await sellerAPI.submitKYC(submissionBody(w));
      setW((prev) => ({ ...prev, photos: {}, idNumber: '', kraPin: '' }));
      onSubmitted();
    } catch (err) {
      setError(errorMessage(err, 'Something went wrong. Try again.'));
    } finally {
      setSubmitting(false);
    }
  };

  const registered = isRegistered(w.business);
  const label = idLabel(w.idType);

  return (
    <div>
      <Button variant="plain" onClick={back}>
        ‹ {step === 0 ? 'Verification' : 'Back'}
      </Button>
      <div style={{ margin: '12px 0' }}>
        <LimitBar percent={((step + 1) / STEPS.length) * 100} tone="brand" label="Verification progress" />
      </div>
      <p className="st-row-sub" style={{ margin: 0 }}>
        Step {step + 1} of {STEPS.length}
      </p>
      <h2 ref={heading} tabIndex={-1} style={{ margin: '4px 0' }}>
        {STEPS[step]?.title}
      </h2>
      <p className="st-row-sub" style={{ marginTop: 0 }}>
        {STEPS[step]?.subtitle(w)}
      </p>
      {error ? (
        <div style={{ marginBottom: 16 }}>
          <Notice tone="critical">{error}</Notice>
        </div>
      ) : null}

      {step === 0 ? (
        <Panel>
          {REASONS.map(([title, text]) => (
            <span key={title} style={{ display: 'flex', flexDirection: 'column' }}>
              <strong>{title}</strong>
              <span className="st-row-sub">{text}</span>
            </span>
          ))}
          <Notice tone="info">
            Your ID number and KRA PIN are encrypted. Documents are stored privately and only visible to our
            verification team.
          </Notice>
          <div>
            <Button onClick={next}>Let&apos;s go</Button>
          </div>
        </Panel>
      ) : null}

      {step === 1 ? (
        <RadioGroup
          label="How do you sell?"
          card
          options={BUSINESS_TYPES}
          value={w.business}
          onChange={(v) => set({ business: v as BusinessType })}
        />
      ) : null}

      {step === 2 ? (
        <RadioGroup
          label="Choose your ID"
          card
          columns={2}
          options={ID_TYPES}
          value={w.idType}
          onChange={(v) => set({ idType: v as KycWizard['idType'] })}
        />
      ) : null}

      {step === 3 ? (
        <Panel>
          {registered ? (
            <TextField
              label="Registered business name"
              placeholder="As it appears on your certificate"
              hint="We match this against your certificate and payout account"
              value={w.businessName}
              onChange={(v) => set({ businessName: v })}
            />
          ) : null}
          <TextField
            label={`${label} number`}
            placeholder={w.idType === 'passport' ? 'e.g. AK0123456' : 'e.g. 12345678'}
            value={w.idNumber}
            onChange={(v) => set({ idNumber: v })}
            autoComplete="off"
          />
          <TextField
            label={registered ? 'KRA PIN' : 'KRA PIN (optional for individuals)'}
            hint={
              registered
                ? 'Required for registered businesses'
                : 'Add it if you have one — not required to get verified'
            }
            placeholder="e.g. A012345678Z"
            value={w.kraPin}
            onChange={(v) => set({ kraPin: v.toUpperCase() })}
            autoComplete="off"
          />
          {registered ? (
            <span className="st-row-sub">
              Registered business? Your payout account can be in the business&apos;s name — we match it
              against your registered business name.
            </span>
          ) : null}
        </Panel>
      ) : null}

      {step === 4 ? (
        <div style={{ display: 'grid', gap: 12 }}>
          {slotsFor(w.idType, w.business).map((slot) => {
            const photo = w.photos[slot.key];
            return (
              <button
                key={slot.key}
                type="button"
                className="st-card"
                // Not disabled, so the focus stays on the slot while its photo uploads.
                aria-disabled={uploading !== null}
                onClick={() => {
                  if (uploading) return;
                  pickingFor.current = slot.key;
                  picker.current?.click();
                }}
              >
                <span
                  className="st-avatar"
                  style={{ width: 72, height: 48, background: photo ? 'transparent' : undefined }}
                  aria-hidden="true"
                >
                  {photo ? <img src={photo.preview} alt="" /> : '＋'}
                </span>
                <span className="st-card-text">
                  <span className="st-card-title">{slot.label}</span>
                  <span className="st-card-sub">
                    {uploading === slot.key ? 'Uploading…' : photo ? 'Uploaded — tap to replace' : slot.hint}
                  </span>
                </span>
              </button>
            );
          })}
          <input
            ref={picker}
            type="file"
            accept="image/*"
            hidden
            aria-hidden="true"
            tabIndex={-1}
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file && pickingFor.current) void upload(pickingFor.current, file);
            }}
          />
        </div>
      ) : null}

      {step === 5 ? (
        <Panel>
          <dl style={{ display: 'grid', gridTemplateColumns: 'max-content 1fr', gap: '8px 16px', margin: 0 }}>
            <dt>Account type</dt>
            <dd style={{ margin: 0 }}>{BUSINESS_TYPES.find((b) => b.value === w.business)?.label}</dd>
            {registered ? (
              <>
                <dt>Business name</dt>
                <dd style={{ margin: 0 }}>{w.businessName.trim()}</dd>
              </>
            ) : null}
            <dt>Document</dt>
            <dd style={{ margin: 0 }}>{label}</dd>
            <dt>{label} number</dt>
            <dd style={{ margin: 0 }}>{w.idNumber.trim()}</dd>
            <dt>KRA PIN</dt>
            <dd style={{ margin: 0 }}>{w.kraPin.trim() || 'Not provided'}</dd>
            <dt>Photos</dt>
            <dd style={{ margin: 0 }}>{currentPhotos(w).length} uploaded</dd>
          </dl>
          <span className="st-row-sub">
            Our team reviews within 2 business days. You can keep selling under your starter limit while you
            wait.
          </span>
          <div>
            <Button onClick={() => void submit()} loading={submitting}>
              Submit for review
            </Button>
          </div>
        </Panel>
      ) : null}

      {step >= 1 && step <= 4 ? (
        <div style={{ marginTop: 16 }}>
          <Button onClick={next} disabled={uploading !== null}>
            Continue
          </Button>
        </div>
      ) : null}
    </div>
  );
}
