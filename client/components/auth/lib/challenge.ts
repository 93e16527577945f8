// Rules of the two-step sign-in: which login challenges can be used, and how code deliveries read.

export const CHALLENGE_UNAVAILABLE =
  'Login verification is unavailable. Please update the app or try again later.';
export const CHALLENGE_EXPIRED = 'This login attempt has expired. Go back and enter your password again.';

export type LoginChannel = 'email' | 'whatsapp';

export interface LoginDestination {
  channel: LoginChannel;
  masked: string;
}

export interface LoginChallenge {
  challenge_id: string;
  expires_at: string;
  destinations: LoginDestination[];
}

export interface CodeDispatch {
  channel: string;
  masked: string;
  resend_after_seconds: number;
}

function isRecord(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/**
 * A usable challenge has an id, an expiry time that parses and lies ahead, and an e-mail destination
 * (WhatsApp alone is not enough: e-mail is the channel every account can fall back on).
 */
export function validateLoginChallenge(reply: unknown, now: number = Date.now()): LoginChallenge {
  if (!isRecord(reply)) throw new Error(CHALLENGE_UNAVAILABLE);
  const { challenge_id, expires_at, destinations } = reply;
  if (typeof challenge_id !== 'string' || challenge_id === '') throw new Error(CHALLENGE_UNAVAILABLE);
  if (typeof expires_at !== 'string') throw new Error(CHALLENGE_UNAVAILABLE);
  const expiry = Date.parse(expires_at);
  if (!Number.isFinite(expiry) || expiry <= now) throw new Error(CHALLENGE_UNAVAILABLE);
  if (!Array.isArray(destinations)) throw new Error(CHALLENGE_UNAVAILABLE);
  const usable: LoginDestination[] = [];
  for (const d of destinations) {
    if (!isRecord(d) || (d.channel !== 'email' && d.channel !== 'whatsapp')) continue;
    usable.push({ channel: d.channel, masked: typeof d.masked === 'string' ? d.masked : '' });
  }
  if (!usable.some((d) => d.channel === 'email')) throw new Error(CHALLENGE_UNAVAILABLE);
  return { challenge_id, expires_at, destinations: usable };
}

export function isChallengeExpired(
  challenge: Pick<LoginChallenge, 'expires_at'>,
  now: number = Date.now(),
): boolean {
  const expiry = Date.parse(challenge.expires_at);
  return !Number.isFinite(expiry) || expiry <= now;
}

export function channelLabel(channel: string): string {
  return channel === 'whatsapp' ? 'WhatsApp' : 'Email';
}

/** Reads a code dispatch reply; a missing countdown means the code can be sent again at once. */
export function parseCodeDispatch(reply: unknown, fallbackChannel: string): CodeDispatch {
  const r = isRecord(reply) ? reply : {};
  const seconds =
    typeof r.resend_after_seconds === 'number' && r.resend_after_seconds > 0 ? r.resend_after_seconds : 0;
  return {
    channel: typeof r.channel === 'string' ? r.channel : fallbackChannel,
    masked: typeof r.masked === 'string' ? r.masked : '',
    resend_after_seconds: Math.ceil(seconds),
  };
}

export function codeSentSubtitle(dispatch: Pick<CodeDispatch, 'channel' | 'masked'>): string {
  return `Code sent by ${dispatch.channel === 'whatsapp' ? 'WhatsApp' : 'email'} to ${dispatch.masked}`;
}

/** A button label that carries the countdown while it runs: "Send code in 12s". */
export function countdownLabel(label: string, secondsLeft: number): string {
  return secondsLeft > 0 ? `${label} in ${secondsLeft}s` : label;
}
