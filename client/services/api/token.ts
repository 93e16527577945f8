// The client reads only the `exp` claim of the bearer token; the signature is the service's business.

/** How long past `exp` a token is still given the benefit of the doubt (clock skew between till and service). */
export const EXPIRY_GRACE_MS = 5000;

/** The token from an `Authorization` value, without its `Bearer ` prefix (any letter case). */
export function bearerToken(header: string): string {
  return header.replace(/^bearer\s+/i, '').trim();
}

function decodeBase64Url(part: string): string | null {
  if (!/^[A-Za-z0-9_-]*={0,2}$/.test(part)) return null;
  const base64 = part.replace(/=+$/, '').replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  try {
    const binary = atob(padded);
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

/** The `exp` claim in seconds, or null when the token carries no readable one. */
export function tokenExpiry(token: string): number | null {
  const middle = token.split('.')[1];
  if (!middle) return null;
  const text = decodeBase64Url(middle);
  if (text === null) return null;
  try {
    const claims: unknown = JSON.parse(text);
    if (typeof claims !== 'object' || claims === null || !('exp' in claims)) return null;
    const exp = claims.exp;
    return typeof exp === 'number' && Number.isFinite(exp) ? exp : null;
  } catch {
    return null;
  }
}

/** A token the client cannot read an expiry from counts as expired, so a 401 for it ends the session. */
export function isTokenExpired(token: string, nowMs: number): boolean {
  if (!token) return true;
  const exp = tokenExpiry(token);
  if (exp === null) return true;
  return exp * 1000 < nowMs - EXPIRY_GRACE_MS;
}
