import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError, createApiClient, errorMessage, OFFLINE_MODE_MESSAGE, type ApiDeps } from './http';
import { tokenWith } from './__fixtures__/tokens';

const NOW = Date.UTC(2025, 5, 1, 12, 0, 0);

interface Harness {
  deps: ApiDeps;
  calls: { url: string; init: RequestInit }[];
  setOffline(on: boolean): void;
  setToken(token: string | null): void;
  reply(status: number, body: unknown): void;
}

function harness(): Harness {
  let offline = false;
  let token: string | null = null;
  let next: () => Promise<Response> = async () => new Response('{}', { status: 200 });
  const calls: Harness['calls'] = [];
  const deps: ApiDeps = {
    baseURL: () => 'http://svc/api/v1',
    readToken: () => token,
    offlineMode: { ensureHydrated: async () => {}, isOn: () => offline },
    fetch: async (input, init) => {
      calls.push({ url: String(input), init: init ?? {} });
      return next();
    },
    now: () => NOW,
  };
  return {
    deps,
    calls,
    setOffline: (on) => (offline = on),
    setToken: (t) => (token = t),
    reply: (status, body) => {
      next = async () => new Response(JSON.stringify(body), { status });
    },
  };
}

function call(h: Harness, n: number): { url: string; init: RequestInit; headers: Record<string, string> } {
  const c = h.calls[n];
  if (!c) throw new Error(`no request number ${n}`);
  return { ...c, headers: c.init.headers as Record<string, string> };
}

afterEach(() => vi.useRealTimers());

describe('request preparation', () => {
  it('waits for the stored offline switch before deciding', async () => {
    const h = harness();
    let release: () => void = () => {};
    h.deps.offlineMode.ensureHydrated = () => new Promise<void>((resolve) => (release = resolve));
    const api = createApiClient(h.deps);
    const pending = api.get('/sellers/me');
    h.setOffline(true);
    release();
    await expect(pending).rejects.toMatchObject({ code: 'ERR_OFFLINE' });
    expect(h.calls).toHaveLength(0);
  });

  it('in offline mode fails non-login requests at once without a response, and spares /auth', async () => {
    const h = harness();
    h.setOffline(true);
    const api = createApiClient(h.deps);
    const err: unknown = await api.get('/sellers/me').catch((e: unknown) => e);
    expect(err).toBeInstanceOf(ApiError);
    expect(err).toMatchObject({ message: OFFLINE_MODE_MESSAGE, code: 'ERR_OFFLINE' });
    expect((err as ApiError).response).toBeUndefined();
    expect(h.calls).toHaveLength(0);

    await api.post('/auth/login', { email: 'a@b.ke', password: 'x' });
    expect(h.calls.map((c) => c.url)).toEqual(['http://svc/api/v1/auth/login']);
  });

  it('attaches the stored token as a bearer header, and none without one', async () => {
    const h = harness();
    const api = createApiClient(h.deps);
    await api.get('/orders', { params: { page: 2, status: undefined, ids: ['a', 'b'] } });
    h.setToken('t.o.k');
    await api.get('/orders');
    expect(call(h, 0).headers.Authorization).toBeUndefined();
    expect(call(h, 0).url).toBe('http://svc/api/v1/orders?page=2&ids=a%2Cb');
    expect(call(h, 1).headers.Authorization).toBe('Bearer t.o.k');
    expect(call(h, 1).headers['Content-Type']).toBe('application/json');
  });

  it('lets the browser set the multipart type of a form upload', async () => {
    const h = harness();
    const api = createApiClient(h.deps);
    const form = new FormData();
    form.append('file', new Blob(['x']), 'x.txt');
    await api.post('/storage/upload', form);
    expect(call(h, 0).headers['Content-Type']).toBeUndefined();
    expect(call(h, 0).init.body).toBe(form);
  });
});

describe('failed responses', () => {
  const expired = tokenWith({ exp: NOW / 1000 - 6 });
  const graced = tokenWith({ exp: NOW / 1000 - 4 });
  const live = tokenWith({ exp: NOW / 1000 + 3600 });

  it.each([
    ['that expired 6 s ago ends the session', expired, '/sellers/me', true],
    ['that expired 4 s ago keeps it', graced, '/sellers/me', false],
    ['still valid keeps it', live, '/orders', false],
    ['that does not decode ends the session', 'not-a-token', '/orders', true],
    ['without exp ends the session', tokenWith({ sub: 'x' }), '/orders', true],
    ['sent to /auth/login (a wrong password) keeps it', expired, '/auth/login', false],
    ['missing from the request does nothing', null, '/sellers/me', false],
  ])('a 401 with a token %s', async (_name, token, url, ends) => {
    const h = harness();
    h.setToken(token);
    h.reply(401, { error: 'Unauthorized' });
    const api = createApiClient(h.deps);
    const onUnauthorized = vi.fn();
    api.setOnUnauthorized(onUnauthorized);
    const err = await api.get(url).catch((e: unknown) => e);
    expect(err).toMatchObject({ code: 'ERR_BAD_RESPONSE', response: { status: 401 } });
    expect(onUnauthorized).toHaveBeenCalledTimes(ends ? 1 : 0);
  });

  it('a later callback replaces the earlier one', async () => {
    const h = harness();
    h.setToken(tokenWith({ exp: 1 }));
    h.reply(401, {});
    const api = createApiClient(h.deps);
    const first = vi.fn();
    const second = vi.fn();
    api.setOnUnauthorized(first);
    api.setOnUnauthorized(second);
    await api.get('/orders').catch(() => undefined);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledOnce();
  });

  it('passes the service answer to the caller, error before message', async () => {
    const h = harness();
    const api = createApiClient(h.deps);
    h.reply(409, { error: 'Email already registered', message: 'Conflict' });
    const conflict = await api.post('/auth/register', {}).catch((e: unknown) => e);
    expect(conflict).toMatchObject({ message: 'Email already registered', response: { status: 409 } });
    expect(errorMessage(conflict, 'Registration failed.')).toBe('Email already registered');

    h.reply(400, { message: 'Amount is required' });
    const invalid = await api.post('/x', {}).catch((e: unknown) => e);
    expect(errorMessage(invalid, 'fallback')).toBe('Amount is required');
    expect(errorMessage(new Error('boom'), 'fallback')).toBe('fallback');
  });

  it('reports a lost connection and a time-out as failures without a response', async () => {
    const h = harness();
    h.deps.fetch = async () => {
      throw new TypeError('Failed to fetch');
    };
    const api = createApiClient(h.deps);
    const lost = await api.get('/orders').catch((e: unknown) => e);
    expect(lost).toMatchObject({ code: 'ERR_NETWORK' });
    expect((lost as ApiError).response).toBeUndefined();

    vi.useFakeTimers();
    h.deps.fetch = (_input, init) =>
      new Promise((_resolve, reject) => {
        init?.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
      });
    const slow = api.get('/sellers/me/domains/search', { timeout: 30_000 }).catch((e: unknown) => e);
    await vi.advanceTimersByTimeAsync(29_999);
    let settled = false;
    void slow.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await slow).toMatchObject({ code: 'ERR_TIMEOUT' });
  });

  it('reads binary and text replies as asked', async () => {
    const h = harness();
    const api = createApiClient(h.deps);
    h.reply(200, 'a,b');
    const text = await api.get('/export', { responseType: 'text' });
    expect(text.data).toBe('"a,b"');
    const blob = await api.get('/pdf', { responseType: 'blob' });
    expect((blob.data as Blob).size).toBe(5);
  });
});
