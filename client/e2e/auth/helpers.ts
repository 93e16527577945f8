import { expect } from 'vitest';
import type { Page } from 'playwright-core';

interface OutboxRow {
  id: number;
  recipient: string;
  channel: string;
  purpose: string;
  code: string;
}

/** The newest one-time code the local cloud "delivered" to an address for a purpose, waiting for it to appear. */
export async function outboxCode(
  cloudUrl: string,
  recipient: string,
  purpose: string,
  after = 0,
): Promise<string> {
  let found: OutboxRow | undefined;
  await expect
    .poll(
      async () => {
        const rows = (await (await fetch(`${cloudUrl}/dev/outbox`)).json()) as OutboxRow[];
        found = rows.filter((r) => r.recipient === recipient && r.purpose === purpose && r.id > after).at(-1);
        return found !== undefined;
      },
      { timeout: 10_000 },
    )
    .toBe(true);
  return found?.code ?? '';
}

/** The id of the newest outbox row, so a later look-up finds only what came after. */
export async function outboxMark(cloudUrl: string): Promise<number> {
  const rows = (await (await fetch(`${cloudUrl}/dev/outbox`)).json()) as OutboxRow[];
  return rows.at(-1)?.id ?? 0;
}

async function post(
  cloudUrl: string,
  path: string,
  body: unknown,
  token?: string,
): Promise<Record<string, unknown>> {
  const res = await fetch(`${cloudUrl}/api/v1${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: JSON.stringify(body),
  });
  const data = (await res.json()) as Record<string, unknown>;
  if (!res.ok) throw new Error(`${path} answered ${res.status}: ${JSON.stringify(data)}`);
  return data;
}

/** Signs the owner in through the service's two-step login, as the shell would, and returns the token. */
export async function ownerToken(cloudUrl: string, email: string, password: string): Promise<string> {
  const mark = await outboxMark(cloudUrl);
  const challenge = await post(cloudUrl, '/auth/login', { email, password });
  const challengeId = String(challenge.challenge_id);
  await post(cloudUrl, '/auth/send-login-code', { challenge_id: challengeId, channel: 'email' });
  const code = await outboxCode(cloudUrl, email, 'login', mark);
  const verified = await post(cloudUrl, '/auth/verify-login-code', { challenge_id: challengeId, code });
  return String(verified.token);
}

/** Verifies a WhatsApp login number for the owner through the service, as the account settings would. */
export async function verifyLoginPhone(
  cloudUrl: string,
  token: string,
  password: string,
  phone: string,
): Promise<void> {
  const mark = await outboxMark(cloudUrl);
  const sent = await post(
    cloudUrl,
    '/me/login-phone/send-code',
    { phone, current_password: password },
    token,
  );
  const code = await outboxCode(cloudUrl, phone, 'login_phone', mark);
  await post(cloudUrl, '/me/login-phone/verify', { challenge_id: String(sent.challenge_id), code }, token);
}

export async function inviteStaff(cloudUrl: string, token: string, email: string): Promise<string> {
  const reply = await post(cloudUrl, '/staff/invite', { email, role: 'staff' }, token);
  return new URL(String(reply.invite_link)).pathname;
}

/** Pastes text into the focused element the way a browser does, with a clipboard event. */
export async function paste(page: Page, text: string): Promise<void> {
  await page.evaluate((value) => {
    const data = new DataTransfer();
    data.setData('text/plain', value);
    document.activeElement?.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, text);
}

/** Ends the browser session the way a logout leaves it: no session keys, back on the sign-in screen. */
export async function signOut(page: Page): Promise<void> {
  await page.evaluate(() => {
    for (const key of ['auth_token', 'seller_data', 'staff_data']) localStorage.removeItem(key);
  });
  await page.goto(new URL('/login', page.url()).href);
}

let counter = 0;
export function uniqueEmail(prefix: string): string {
  counter += 1;
  return `${prefix}-${Date.now().toString(36)}-${counter}@example.test`;
}
