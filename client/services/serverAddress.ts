import { SERVER_ADDRESS_KEY } from './config';

// The shop's server address, chosen on the sign-in screen so a till can use the shop's own server
// without a new build. An address is kept only after the server there answered its health check.

export type AddressCheck = { ok: true; address: string } | { ok: false; error: string };

const EXAMPLE = 'https://shop.example.co.ke';
const LOOPBACK = /^(127(?:\.\d{1,3}){3}|localhost|\[::1\])$/;

/** The address as the app uses it: a scheme (https:// when none is typed), no trailing slash, no /api/v1. */
export function normalizeServerAddress(input: string): AddressCheck {
  const typed = input.trim();
  if (!typed) return { ok: false, error: 'Enter the server address' };
  const withScheme = /^[a-z][a-z0-9+.-]*:\/\//i.test(typed) ? typed : `https://${typed}`;
  let url: URL;
  try {
    url = new URL(withScheme);
  } catch {
    return { ok: false, error: `Enter a web address such as ${EXAMPLE}` };
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:')
    return { ok: false, error: `Enter a web address such as ${EXAMPLE}` };
  if (url.username || url.password || url.search || url.hash)
    return { ok: false, error: `Enter only the server's address, such as ${EXAMPLE}` };
  const path = url.pathname.replace(/\/+$/, '').replace(/\/api\/v1$/, '');
  return { ok: true, address: `${url.origin}${path}` };
}

type Fetch = (url: string, init: RequestInit) => Promise<Pick<Response, 'ok' | 'json'>>;

/** Null when a Tendora server answers at the address, else the sentence to show. */
export async function checkServer(address: string, fetchFn: Fetch, timeoutMs = 8000): Promise<string | null> {
  let reply: Pick<Response, 'ok' | 'json'>;
  try {
    reply = await fetchFn(`${address}/api/v1/health`, {
      headers: { Accept: 'application/json' },
      signal: AbortSignal.timeout(timeoutMs),
    });
  } catch {
    const remotePlain = new URL(address).protocol === 'http:' && !LOOPBACK.test(new URL(address).hostname);
    return (
      `Can't reach a server at ${address}. Check the address and that the server is running.` +
      (remotePlain ? ' A server on another computer needs an https:// address.' : '')
    );
  }
  const body: unknown = reply.ok ? await reply.json().catch(() => null) : null;
  const healthy = typeof body === 'object' && body !== null && (body as { ok?: unknown }).ok === true;
  return healthy ? null : `${address} answered, but it is not a Tendora server.`;
}

export function saveServerAddress(address: string): void {
  localStorage.setItem(SERVER_ADDRESS_KEY, address);
}

export function forgetServerAddress(): void {
  localStorage.removeItem(SERVER_ADDRESS_KEY);
}

export function chosenServerAddress(): string | null {
  return localStorage.getItem(SERVER_ADDRESS_KEY);
}
