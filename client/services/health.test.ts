import { describe, expect, it } from 'vitest';
import { checkServiceHealth } from './health';

const reply = (status: number, body: unknown): typeof fetch =>
  (async () => new Response(JSON.stringify(body), { status })) as typeof fetch;

describe('checkServiceHealth', () => {
  it.each([
    ['a healthy service', reply(200, { status: 'ok', version: '1.7.0' }), { ok: true, version: '1.7.0' }],
    ['a reply without a version', reply(200, {}), { ok: true, version: 'unknown' }],
    ['an error status', reply(503, {}), { ok: false, message: 'The service answered 503.' }],
    [
      'no connection',
      (async () => {
        throw new TypeError('Failed to fetch');
      }) as typeof fetch,
      { ok: false, message: 'Could not reach the Tendora service. Check that it is running.' },
    ],
  ])('reports %s', async (_name, fetchImpl, expected) => {
    expect(await checkServiceHealth(fetchImpl)).toEqual(expected);
  });
});
