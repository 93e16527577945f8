// The checks of the personal account screen, each answering the message it shows or null. Pure.
import { registrationPasswordError } from '../../../../components/auth/lib/validators';

export function passwordChangeError(current: string, next: string, confirmation: string): string | null {
  if (!current) return 'Enter your current password.';
  if (next.length < 8) return 'New password must be at least 8 characters.';
  // A new password meets the same rule as the one chosen at registration.
  const weak = registrationPasswordError(next);
  if (weak) return `${weak}.`;
  if (next !== confirmation) return 'New passwords do not match.';
  if (next === current) return 'New password must be different from the current one.';
  return null;
}

const EMAIL = /^\S+@\S+\.\S+$/;

export function newEmailError(email: string, currentEmail: string): string | null {
  const address = email.trim().toLowerCase();
  if (!EMAIL.test(address)) return 'Enter a valid email address.';
  if (address === currentEmail.trim().toLowerCase())
    return 'New email must be different from your current one.';
  return null;
}

// The service sends six-digit codes; anything else cannot match, so it is refused before a request.
export function emailCodeError(code: string): string | null {
  return /^\d{6}$/.test(code.trim()) ? null : 'Enter the verification code sent to your new email.';
}

type Rec = Record<string, unknown>;
const rec = (v: unknown): Rec | null => (typeof v === 'object' && v !== null ? (v as Rec) : null);
const text = (v: unknown) => (typeof v === 'string' && v ? v : null);

/** The stored image's address in an upload reply: the media's, else the asset's, else the reply's own. */
export function uploadedUrlOf(reply: unknown): string | null {
  const r = rec(reply);
  if (!r) return null;
  const media = rec(r.media);
  const asset = rec(r.asset);
  return (
    text(media?.blob_url) ??
    text(media?.url) ??
    text(asset?.blob_url) ??
    text(r.blob_url) ??
    text(r.url) ??
    null
  );
}
