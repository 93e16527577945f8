// Set-up of the customer screens' browser tests: a private local cloud with the demo shop, serving the
// built client, the owner's session, and staff members made through the real invitation flow.
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';

export interface Session {
  token: string;
  seller: unknown;
  staff?: unknown;
}

export type Call = (
  method: string,
  route: string,
  body?: unknown,
) => Promise<{ status: number; body: unknown }>;

export interface CustomersRig {
  cloud: RunningCloud;
  owner: Session;
  /** Calls the service as the owner. */
  api: Call;
  /** A staff member with the role's keys, signed in through an accepted invitation. */
  staff: (role: string, permissions?: string[]) => Promise<Session>;
  /** A browser that opens already signed in with the session. */
  open: (session: Session, viewport?: { width: number; height: number }) => Promise<TestBrowser>;
  close: () => Promise<void>;
}

async function call(
  base: string,
  method: string,
  route: string,
  body?: unknown,
  token?: string,
): Promise<{ status: number; body: unknown }> {
  const res = await fetch(`${base}/api/v1${route}`, {
    method,
    headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await res.text();
  return { status: res.status, body: text ? (JSON.parse(text) as unknown) : null };
}

interface OutboxRow {
  id: number;
  recipient: string;
  purpose: string;
  code: string;
}

async function latestCode(base: string, recipient: string, purpose: string): Promise<string> {
  const rows = (await (await fetch(`${base}/dev/outbox`)).json()) as OutboxRow[];
  const code = rows.filter((r) => r.recipient === recipient && r.purpose === purpose).at(-1)?.code;
  if (!code) throw new Error(`the development outbox holds no ${purpose} code for ${recipient}`);
  return code;
}

/** A sign-in of the demo owner of its own, through the two-step code. */
export async function ownerSession(cloud: RunningCloud): Promise<Session> {
  if (!cloud.owner) throw new Error('the local cloud printed no demo owner');
  const login = await call(cloud.url, 'POST', '/auth/login', cloud.owner);
  const challenge = (login.body as { challenge_id?: string }).challenge_id;
  if (!challenge) throw new Error(`login failed: ${JSON.stringify(login.body)}`);
  await call(cloud.url, 'POST', '/auth/send-login-code', { challenge_id: challenge, channel: 'email' });
  const code = await latestCode(cloud.url, cloud.owner.email, 'login');
  const verified = await call(cloud.url, 'POST', '/auth/verify-login-code', {
    challenge_id: challenge,
    code,
  });
  const token = (verified.body as { token?: string }).token;
  if (!token) throw new Error(`code verification failed: ${JSON.stringify(verified.body)}`);
  const seller = (await call(cloud.url, 'GET', '/sellers/me', undefined, token)).body;
  return { token, seller };
}

let staffCount = 0;

export async function startCustomersRig(): Promise<CustomersRig> {
  const cloud = await startCloud({ seed: 'demo' });
  const browsers: TestBrowser[] = [];
  try {
    const owner = await ownerSession(cloud);
    return {
      cloud,
      owner,
      api: (method, route, body) => call(cloud.url, method, route, body, owner.token),
      async staff(role, permissions) {
        staffCount += 1;
        const email = `staff-${Date.now().toString(36)}-${staffCount}@example.test`;
        const invited = await call(
          cloud.url,
          'POST',
          '/staff/invite',
          { email, role, ...(permissions ? { permissions } : {}) },
          owner.token,
        );
        const link = (invited.body as { invite_link?: string }).invite_link;
        if (!link) throw new Error(`invitation failed: ${JSON.stringify(invited.body)}`);
        const inviteToken = new URL(link).pathname.split('/').at(-1) ?? '';
        await call(cloud.url, 'POST', '/auth/send-verification-code', { email });
        const code = await latestCode(cloud.url, email, 'verify_email');
        await call(cloud.url, 'POST', '/auth/verify-email', { email, code });
        const accepted = await call(cloud.url, 'POST', `/invites/${inviteToken}/accept`, {
          first_name: 'Juma',
          last_name: 'Mwangi',
          password: 'Juma2025!',
        });
        const reply = accepted.body as { token?: string; seller?: unknown; staff?: unknown };
        if (!reply.token) throw new Error(`accepting the invitation failed: ${JSON.stringify(reply)}`);
        return { token: reply.token, seller: reply.seller, staff: reply.staff };
      },
      async open(session, viewport) {
        const tb = await openBrowser({ serviceHost: cloud.url, viewport });
        browsers.push(tb);
        await tb.context.addInitScript(
          ({ token, seller, staff }) => {
            if (!localStorage.getItem('auth_token')) {
              localStorage.setItem('auth_token', token);
              localStorage.setItem('seller_data', seller);
              if (staff) localStorage.setItem('staff_data', staff);
            }
          },
          {
            token: session.token,
            seller: JSON.stringify(session.seller),
            staff: session.staff ? JSON.stringify(session.staff) : null,
          },
        );
        return tb;
      },
      async close() {
        for (const tb of browsers) await tb.close().catch(() => undefined);
        await cloud.stop();
      },
    };
  } catch (err) {
    await cloud.stop();
    throw err;
  }
}

export async function until<T>(probe: () => Promise<T | undefined | false | null>, ms = 15_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, 200));
  }
}
