// An in-memory stand-in for the service's three sync endpoints, as a fetch function.
import { vi } from 'vitest';

export const BASE = 'http://cloud.test/api/v1';

export interface WireMutation {
  id: string;
  table: string;
  op: string;
  row: Record<string, unknown>;
  client_time: string;
}

export interface Reply {
  status: number;
  body?: unknown;
}

export interface FakeServiceRoutes {
  pull?: (url: URL) => Reply | Promise<Reply>;
  push?: (mutations: WireMutation[]) => Reply | Promise<Reply>;
  stream?: (url: URL, signal: AbortSignal) => Response | Promise<Response>;
}

export function fakeService(routes: FakeServiceRoutes = {}) {
  const pulls: URL[] = [];
  const pushes: WireMutation[][] = [];
  const streams: URL[] = [];
  const requestHeaders: Record<string, string>[] = [];

  const fetch = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}): Promise<Response> => {
    const url = new URL(String(input));
    const signal = init.signal ?? new AbortController().signal;
    requestHeaders.push({ ...(init.headers as Record<string, string>) });
    const abortable = <T>(work: Promise<T>) =>
      new Promise<T>((resolve, reject) => {
        if (signal.aborted) reject(new DOMException('aborted', 'AbortError'));
        signal.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
        work.then(resolve, reject);
      });
    const json = (reply: Reply) =>
      new Response(reply.body === undefined ? null : JSON.stringify(reply.body), { status: reply.status });
    if (url.pathname === '/api/v1/sync/pull') {
      pulls.push(url);
      const handler =
        routes.pull ?? (() => ({ status: 200, body: { changes: {}, server_time: 't0', has_more: false } }));
      return json(await abortable(Promise.resolve(handler(url))));
    }
    if (url.pathname === '/api/v1/sync/push') {
      const { mutations } = JSON.parse(String(init.body)) as { mutations: WireMutation[] };
      pushes.push(mutations);
      const handler =
        routes.push ??
        ((list: WireMutation[]) => ({
          status: 200,
          body: { results: list.map((m) => ({ id: m.id, status: 'ok' })) },
        }));
      return json(await abortable(Promise.resolve(handler(mutations))));
    }
    if (url.pathname === '/api/v1/sync/stream') {
      streams.push(url);
      if (routes.stream) return routes.stream(url, signal);
      // By default the stream stays open and silent until aborted.
      return abortable(new Promise<Response>(() => undefined));
    }
    return new Response(null, { status: 404 });
  });

  return { fetch, pulls, pushes, streams, requestHeaders };
}

/** A streamed response body whose chunks the test writes. */
export function streamedBody() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const body = new ReadableStream<Uint8Array>({
    start(c) {
      controller = c;
    },
  });
  const encoder = new TextEncoder();
  return {
    response: new Response(body, { status: 200, headers: { 'Content-Type': 'text/event-stream' } }),
    write: (text: string) => controller.enqueue(encoder.encode(text)),
    end: () => controller.close(),
  };
}
