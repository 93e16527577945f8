// The business verification screen's states, wizard checks and submission. Pure.
import { KRA_PIN } from './general';
import { kesWhole, limitProgress, underStarterLimit, type LimitTone } from './payments';

export type KycStatus =
  | 'unverified'
  | 'submitted'
  | 'in_review'
  | 'needs_more_info'
  | 'approved'
  | 'rejected'
  | 'suspended'
  | 'grandfathered';

interface StateLook {
  label: string;
  text: string;
  color: string;
  background: string;
}

const AMBER = { color: '#8A5A00', background: '#FFF4E4' };
const BLUE = { color: '#1565C0', background: '#E3F2FD' };
const GREEN = { color: '#2E7D32', background: '#E8F5E9' };
const RED = { color: '#B42318', background: '#FDECEA' };

export const KYC_STATES: Readonly<Record<KycStatus, StateLook>> = {
  unverified: {
    label: 'Not verified',
    text: 'You can start selling right away with a starter limit. Verify your identity to remove the limit — it takes about 3 minutes.',
    ...AMBER,
  },
  submitted: {
    label: 'Under review',
    text: 'Your documents are with our verification team. You can keep selling under your starter limit while you wait — reviews take up to 2 business days.',
    ...BLUE,
  },
  in_review: {
    label: 'Under review',
    text: "Your documents are being reviewed right now. You can keep selling under your starter limit — we'll notify you the moment it's done.",
    ...BLUE,
  },
  needs_more_info: {
    label: 'Action needed',
    text: 'We need a correction before we can approve your verification.',
    ...AMBER,
  },
  approved: {
    label: 'Verified',
    text: 'Your identity is verified. Payments settle directly to your account with no limits.',
    ...GREEN,
  },
  rejected: {
    label: 'Not approved',
    text: 'Your verification was not approved. Fix the issue and resubmit.',
    ...RED,
  },
  suspended: { label: 'Suspended', text: 'Payouts are suspended pending a compliance review.', ...RED },
  grandfathered: {
    label: 'Verification required',
    text: 'Verify your identity before the deadline to keep receiving payouts without interruption.',
    ...AMBER,
  },
};

export function statusOf(value: unknown): KycStatus {
  return typeof value === 'string' && value in KYC_STATES ? (value as KycStatus) : 'unverified';
}

export interface KycRecord {
  status: KycStatus;
  payouts_enabled: boolean;
  grandfather_deadline: string | null;
  info_request: string | null;
  reject_reason: string | null;
  id_number_masked: string | null;
  starter_limit_cents: number;
  starter_used_cents: number;
  starter_unlimited: boolean;
}

export function parseKyc(reply: unknown): KycRecord {
  const r = typeof reply === 'object' && reply !== null ? (reply as Record<string, unknown>) : {};
  const text = (v: unknown) => (typeof v === 'string' && v ? v : null);
  const cents = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
  return {
    status: statusOf(r.status),
    payouts_enabled: r.payouts_enabled === true,
    grandfather_deadline: text(r.grandfather_deadline),
    info_request: text(r.info_request),
    reject_reason: text(r.reject_reason),
    id_number_masked: text(r.id_number_masked),
    starter_limit_cents: cents(r.starter_limit_cents),
    starter_used_cents: cents(r.starter_used_cents),
    starter_unlimited: r.starter_unlimited === true,
  };
}

export const canStart = (s: KycStatus) =>
  s === 'unverified' || s === 'rejected' || s === 'needs_more_info' || s === 'grandfathered';
export const startLabel = (s: KycStatus) =>
  s === 'rejected' || s === 'needs_more_info' ? 'Resubmit verification' : 'Start verification';

export interface StarterCard {
  used: string;
  remaining: string;
  percent: number;
  tone: LimitTone;
  hint: string;
}

export function starterCard(k: KycRecord): StarterCard | null {
  if (!underStarterLimit(k.starter_unlimited, k.starter_limit_cents, k.status) || k.status === 'suspended')
    return null;
  const { percent, tone } = limitProgress(k.starter_limit_cents, k.starter_used_cents);
  const full = percent >= 100;
  return {
    used: `${kesWhole(k.starter_used_cents)} of ${kesWhole(k.starter_limit_cents)} used`,
    remaining: `${full ? 'KES 0' : kesWhole(Math.max(0, k.starter_limit_cents - k.starter_used_cents))} remaining`,
    percent,
    tone,
    hint: full
      ? "You've reached your starter limit — new payments are paused until you're verified."
      : "That's how much more you can collect before verification is required. Verify to remove the limit entirely.",
  };
}

export type BusinessType = 'individual' | 'company' | 'partnership';
export type IdType = 'national_id' | 'passport' | 'alien_id' | 'refugee_id';

export const BUSINESS_TYPES: readonly { value: BusinessType; label: string; description: string }[] = [
  {
    value: 'individual',
    label: 'Individual / Sole trader',
    description: 'You sell in your own name. Verify with your personal ID.',
  },
  {
    value: 'company',
    label: 'Registered company',
    description: "Verify with your certificate of incorporation plus a director's ID.",
  },
  {
    value: 'partnership',
    label: 'Partnership',
    description: "Verify with your business name registration certificate plus a partner's ID.",
  },
];

export const ID_TYPES: readonly { value: IdType; label: string; description: string }[] = [
  { value: 'national_id', label: 'National ID', description: 'Kenyan National Identity Card' },
  { value: 'passport', label: 'Passport', description: 'Kenyan or foreign passport' },
  { value: 'alien_id', label: 'Alien ID', description: 'Foreign resident identity card' },
  {
    value: 'refugee_id',
    label: 'Refugee ID',
    description: 'Refugee ID card issued by the Department of Refugee Services',
  },
];

export const isRegistered = (b: BusinessType) => b !== 'individual';
export const idLabel = (t: IdType) => ID_TYPES.find((i) => i.value === t)?.label ?? 'ID';

export type SlotKey = 'id_front' | 'id_back' | 'business_reg';

export interface DocumentSlot {
  key: SlotKey;
  /** The label an uploaded photo keeps ("ID front", "ID back") or the certificate's name. */
  label: string;
  hint: string;
}

/** The photo slots the chosen ID and business type ask for, in the order they are shown. */
export function slotsFor(idType: IdType, business: BusinessType): DocumentSlot[] {
  const slots: DocumentSlot[] = [
    {
      key: 'id_front',
      label: 'ID front',
      hint:
        idType === 'passport' ? "Photo of your passport's photo page" : 'Photo of the front of your document',
    },
  ];
  if (idType !== 'passport')
    slots.push({ key: 'id_back', label: 'ID back', hint: 'Photo of the back of your ID' });
  if (business === 'company')
    slots.push({
      key: 'business_reg',
      label: 'Certificate of incorporation',
      hint: "Your company's certificate of incorporation",
    });
  if (business === 'partnership')
    slots.push({
      key: 'business_reg',
      label: 'Business name certificate',
      hint: 'Your business name registration certificate',
    });
  return slots;
}

/** An uploaded photo: the service's media record and the picture shown from this device. */
export interface UploadedPhoto {
  media: Record<string, unknown>;
  preview: string;
}

export interface KycWizard {
  business: BusinessType;
  businessName: string;
  idType: IdType;
  idNumber: string;
  kraPin: string;
  photos: Partial<Record<SlotKey, UploadedPhoto>>;
}

export function detailsError(w: KycWizard): string | null {
  const id = w.idNumber.trim();
  if (id.length < 5 || id.length > 20) return 'Enter a valid ID number (5–20 characters).';
  const pin = w.kraPin.trim().toUpperCase();
  if (pin && !KRA_PIN.test(pin)) return 'Enter a valid KRA PIN (e.g. A012345678Z).';
  if (isRegistered(w.business)) {
    if (!pin) return 'KRA PIN is required for registered businesses.';
    if (w.businessName.trim().length < 2)
      return 'Enter your registered business name exactly as it appears on the certificate.';
  }
  return null;
}

export function photosError(w: KycWizard): string | null {
  if (!w.photos.id_front) return 'Add a photo of the front of your ID.';
  if (w.idType !== 'passport' && !w.photos.id_back) return 'Add a photo of the back of your ID.';
  if (isRegistered(w.business) && !w.photos.business_reg)
    return 'Add your certificate of registration or incorporation.';
  return null;
}

/** The photos counted on the review step: only those of the slots the current choices ask for. */
export function currentPhotos(w: KycWizard): UploadedPhoto[] {
  return slotsFor(w.idType, w.business).flatMap((s) =>
    w.photos[s.key] ? [w.photos[s.key] as UploadedPhoto] : [],
  );
}

/**
 * The submission. Only the slots of the current ID and business type are sent: a back photo taken
 * before switching to a passport, or a certificate before switching to individual, stays behind.
 */
export function submissionBody(w: KycWizard): Record<string, unknown> {
  const idSlots = slotsFor(w.idType, w.business).filter((s) => s.key !== 'business_reg');
  const registered = isRegistered(w.business);
  return {
    id_type: w.idType,
    id_number: w.idNumber.trim(),
    kra_pin: w.kraPin.trim().toUpperCase(),
    account_type: w.business,
    business_name: registered ? w.businessName.trim() : '',
    id_docs: idSlots.flatMap((s) => (w.photos[s.key] ? [w.photos[s.key]?.media] : [])),
    business_reg_doc: registered ? (w.photos.business_reg?.media ?? null) : null,
  };
}
