// Set-up of the product screens' browser tests: a private local cloud with the demo shop, serving the
// built client, and a browser that opens already signed in as the demo owner.
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';

export interface ProductsRig {
  cloud: RunningCloud;
  token: string;
  api: (method: string, route: string, body?: unknown) => Promise<{ status: number; body: unknown }>;
  open: (viewport?: { width: number; height: number }) => Promise<TestBrowser>;
  close: () => Promise<void>;
}

export async function startProductsRig(): Promise<ProductsRig> {
  const cloud = await startCloud({ seed: 'demo' });
  const browsers: TestBrowser[] = [];
  const call = async (method: string, route: string, body?: unknown, token?: string) => {
    const res = await fetch(`${cloud.url}/api/v1${route}`, {
      method,
      headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    return { status: res.status, body: text ? (JSON.parse(text) as unknown) : null };
  };
  try {
    const token = await loginOwner(cloud, call);
    const seller = (await call('GET', '/sellers/me', undefined, token)).body;
    return {
      cloud,
      token,
      api: (method, route, body) => call(method, route, body, token),
      async open(viewport) {
        const tb = await openBrowser({ serviceHost: cloud.url, viewport });
        browsers.push(tb);
        await tb.context.addInitScript(
          ({ token: t, seller: s }) => {
            if (!localStorage.getItem('auth_token')) {
              localStorage.setItem('auth_token', t);
              localStorage.setItem('seller_data', s);
            }
          },
          { token, seller: JSON.stringify(seller) },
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

type Call = (
  method: string,
  route: string,
  body?: unknown,
  token?: string,
) => Promise<{ status: number; body: unknown }>;

async function loginOwner(cloud: RunningCloud, call: Call): Promise<string> {
  if (!cloud.owner) throw new Error('the local cloud printed no demo owner');
  const login = await call('POST', '/auth/login', cloud.owner);
  const challenge = (login.body as { challenge_id?: string }).challenge_id;
  if (!challenge) throw new Error(`login failed: ${JSON.stringify(login.body)}`);
  await call('POST', '/auth/send-login-code', { challenge_id: challenge, channel: 'email' });
  const outbox = (await (await fetch(`${cloud.url}/dev/outbox`)).json()) as {
    purpose: string;
    code: string;
  }[];
  const code = outbox.filter((m) => m.purpose === 'login').at(-1)?.code;
  if (!code) throw new Error('the development outbox holds no login code');
  const verified = await call('POST', '/auth/verify-login-code', { challenge_id: challenge, code });
  const token = (verified.body as { token?: string }).token;
  if (!token) throw new Error(`code verification failed: ${JSON.stringify(verified.body)}`);
  return token;
}
