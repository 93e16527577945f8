// Rules of the WhatsApp login-number section, apart from its view.

export const LOGIN_PHONE_FALLBACK = 'Could not update your login phone. Please try again.';

export interface LoginPhoneView {
  phone: string | null;
  verifiedPhone: string | null;
  whatsappAvailable: boolean;
}

export function readLoginPhoneStatus(reply: unknown): LoginPhoneView {
  const r = typeof reply === 'object' && reply !== null ? (reply as Record<string, unknown>) : {};
  const text = (v: unknown) => (typeof v === 'string' && v.trim() ? v : null);
  return {
    phone: text(r.phone),
    verifiedPhone: text(r.verified_phone),
    // Only an explicit "no" hides the WhatsApp set-up; an older service that omits the flag still offers it.
    whatsappAvailable: r.whatsapp_available !== false,
  };
}

/** The code box keeps digits only, six at most. */
export function phoneCodeInput(text: string): string {
  return text.replace(/\D/g, '').slice(0, 6);
}
