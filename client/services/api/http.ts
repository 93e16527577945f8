// The one HTTP client every operation group goes through. I/O comes in by injection so the request and
// failure rules are tested against fakes; `client.ts` wires the real fetch, storage and offline switch.
import { bearerToken, isTokenExpired } from './token';

export const DEFAULT_TIMEOUT_MS = 10_000;
export const OFFLINE_MODE_MESSAGE = 'Offline mode is on';

export type Method = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';
export type QueryValue = string | number | boolean | null | undefined | readonly (string | number)[];
export type Query = Record<string, QueryValue>;

export interface RequestConfig {
  params?: Query;
  headers?: Record<string, string>;
  timeout?: number;
  signal?: AbortSignal;
  /** How to read a successful reply body: JSON (text when it is not JSON), text, or binary. */
  responseType?: 'json' | 'text' | 'blob';
}

export interface PreparedRequest {
  method: Method;
  url: string;
  headers: Record<string, string>;
}

export interface ApiResponse<T = unknown> {
  data: T;
  status: number;
  headers: Headers;
  request: PreparedRequest;
}

export type ApiErrorCode =
  'ERR_OFFLINE' | 'ERR_NETWORK' | 'ERR_TIMEOUT' | 'ERR_CANCELED' | 'ERR_BAD_RESPONSE';

/** A failed request. `response` is absent when the service gave no answer (network, time-out, offline mode). */
export class ApiError extends Error {
  readonly code: ApiErrorCode;
  readonly request: PreparedRequest;
  readonly response?: { status: number; data: unknown; headers: Headers };

  constructor(
    message: string,
    code: ApiErrorCode,
    request: PreparedRequest,
    response?: ApiError['response'],
    cause?: unknown,
  ) {
    super(message, cause === undefined ? undefined : { cause });
    this.name = 'ApiError';
    this.code = code;
    this.request = request;
    if (response) this.response = response;
  }
}

export function isApiError(err: unknown): err is ApiError {
  return err instanceof ApiError;
}

/** The service's own words for a failure: its `error`, else its `message`. */
export function replyErrorText(data: unknown): string | null {
  if (typeof data !== 'object' || data === null) return null;
  for (const key of ['error', 'message'] as const) {
    const value = (data as Record<string, unknown>)[key];
    if (typeof value === 'string' && value.trim()) return value;
  }
  return null;
}

export const NETWORK_FAILURE = "Can't reach the server. Check the connection.";

/**
 * What a screen shows for a failed call: the reply's `error`, else its `message`, else the screen's
 * fallback; a request that got no answer says so plainly, never in the transport's words.
 */
export function errorMessage(err: unknown, fallback: string): string {
  if (!isApiError(err)) return fallback;
  if (!err.response)
    return err.code === 'ERR_NETWORK' || err.code === 'ERR_TIMEOUT' ? NETWORK_FAILURE : fallback;
  return replyErrorText(err.response.data) ?? fallback;
}

/** As errorMessage, but a failure on this device (not a request) shows its own message. */
export function failureText(err: unknown, fallback: string): string {
  if (isApiError(err)) return errorMessage(err, fallback);
  return err instanceof Error && err.message ? err.message : fallback;
}

export interface ApiDeps {
  baseURL: () => string;
  /** The stored bearer token, read at the moment the request is prepared. */
  readToken: () => string | null;
  offlineMode: { ensureHydrated: () => Promise<void>; isOn: () => boolean };
  fetch: typeof fetch;
  now: () => number;
}

export interface ApiClient {
  request<T = unknown>(
    method: Method,
    url: string,
    data?: unknown,
    config?: RequestConfig,
  ): Promise<ApiResponse<T>>;
  get<T = unknown>(url: string, config?: RequestConfig): Promise<ApiResponse<T>>;
  delete<T = unknown>(url: string, config?: RequestConfig & { data?: unknown }): Promise<ApiResponse<T>>;
  post<T = unknown>(url: string, data?: unknown, config?: RequestConfig): Promise<ApiResponse<T>>;
  put<T = unknown>(url: string, data?: unknown, config?: RequestConfig): Promise<ApiResponse<T>>;
  patch<T = unknown>(url: string, data?: unknown, config?: RequestConfig): Promise<ApiResponse<T>>;
  /** Installs the one session-expiry callback; a later call replaces an earlier one. */
  setOnUnauthorized(callback: (() => void) | null): void;
}

export function queryString(params: Query | undefined): string {
  if (!params) return '';
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value === undefined || value === null) continue;
    search.append(key, Array.isArray(value) ? value.join(',') : String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

async function readBody(res: Response, type: RequestConfig['responseType']): Promise<unknown> {
  if (type === 'blob') return res.blob();
  const text = await res.text();
  if (type === 'text') return text;
  if (!text) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

export function createApiClient(deps: ApiDeps): ApiClient {
  let onUnauthorized: (() => void) | null = null;

  async function request<T>(
    method: Method,
    url: string,
    data?: unknown,
    config: RequestConfig = {},
  ): Promise<ApiResponse<T>> {
    const headers: Record<string, string> = { 'Content-Type': 'application/json', ...config.headers };
    const prepared: PreparedRequest = { method, url, headers };

    await deps.offlineMode.ensureHydrated();
    if (deps.offlineMode.isOn() && !url.includes('/auth')) {
      throw new ApiError(OFFLINE_MODE_MESSAGE, 'ERR_OFFLINE', prepared);
    }
    const token = deps.readToken();
    if (token) headers.Authorization = `Bearer ${token}`;

    let body: BodyInit | undefined;
    if (data instanceof FormData) {
      // The browser writes the multipart boundary itself.
      delete headers['Content-Type'];
      body = data;
    } else if (data !== undefined) {
      body = JSON.stringify(data);
    }

    const timeout = config.timeout ?? DEFAULT_TIMEOUT_MS;
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, timeout);
    const cancel = () => controller.abort();
    config.signal?.addEventListener('abort', cancel, { once: true });
    if (config.signal?.aborted) controller.abort();

    try {
      let res: Response;
      try {
        res = await deps.fetch(`${deps.baseURL()}${url}${queryString(config.params)}`, {
          method,
          headers,
          body,
          signal: controller.signal,
        });
      } catch (cause) {
        if (timedOut)
          throw new ApiError(`timeout of ${timeout}ms exceeded`, 'ERR_TIMEOUT', prepared, undefined, cause);
        if (controller.signal.aborted)
          throw new ApiError('canceled', 'ERR_CANCELED', prepared, undefined, cause);
        throw new ApiError('Network Error', 'ERR_NETWORK', prepared, undefined, cause);
      }

      let payload: unknown;
      try {
        payload = await readBody(res, res.ok ? config.responseType : 'json');
      } catch (cause) {
        if (timedOut)
          throw new ApiError(`timeout of ${timeout}ms exceeded`, 'ERR_TIMEOUT', prepared, undefined, cause);
        throw new ApiError('Network Error', 'ERR_NETWORK', prepared, undefined, cause);
      }

      if (res.ok) return { data: payload as T, status: res.status, headers: res.headers, request: prepared };

      if (res.status === 401) noteUnauthorized(prepared);
      throw new ApiError(
        replyErrorText(payload) ?? `Request failed with status code ${res.status}`,
        'ERR_BAD_RESPONSE',
        prepared,
        { status: res.status, data: payload, headers: res.headers },
      );
    } finally {
      clearTimeout(timer);
      config.signal?.removeEventListener('abort', cancel);
    }
  }

  // Only a token that has really run out ends the session: a 401 for a live token (a revoked right, a
  // wrong password) is the caller's to show.
  function noteUnauthorized(req: PreparedRequest): void {
    const callback = onUnauthorized;
    const header = req.headers.Authorization;
    if (!callback || !header || req.url.includes('/auth/')) return;
    if (isTokenExpired(bearerToken(header), deps.now())) callback();
  }

  return {
    request,
    get: (url, config) => request('GET', url, undefined, config),
    delete: (url, config) => request('DELETE', url, config?.data, config),
    post: (url, data, config) => request('POST', url, data, config),
    put: (url, data, config) => request('PUT', url, data, config),
    patch: (url, data, config) => request('PATCH', url, data, config),
    setOnUnauthorized(callback) {
      onUnauthorized = callback;
    },
  };
}
