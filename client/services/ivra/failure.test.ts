import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/http';
import { ivraFailure } from './failure';
import { IvraContractError } from './limits';

const request = { method: 'POST' as const, url: '/x', headers: {} };
const answered = (status: number, data: unknown) =>
  new ApiError('failed', 'ERR_BAD_RESPONSE', request, { status, data, headers: new Headers() });

describe('ivraFailure', () => {
  it.each([
    ['an abort', new ApiError('x', 'ERR_CANCELED', request), 'cancelled', 'same', 'Request cancelled.'],
    ['a contract error', new IvraContractError(), 'invalid', 'same', 'Ivra returned an unexpected response.'],
    [
      'a time-out',
      new ApiError('x', 'ERR_TIMEOUT', request),
      'network',
      'same',
      'Ivra took too long to respond. Retry when ready.',
    ],
    [
      'no answer',
      new ApiError('x', 'ERR_NETWORK', request),
      'network',
      'same',
      "Couldn't reach Ivra. Check your connection and retry.",
    ],
    [
      'a known code with its own words',
      answered(409, { code: 'turn_in_progress', error: ' Busy now ' }),
      'conflict',
      'same',
      'Busy now',
    ],
    [
      'a known code alone',
      answered(409, { code: 'idempotency_conflict' }),
      'conflict',
      'new',
      'This message conflicted with an earlier request. Send it again.',
    ],
    [
      'disabled with a reason',
      answered(403, { code: 'ivra_disabled', error: 'no', reason: 'provider_not_configured' }),
      'disabled',
      'none',
      "Ivra is not available yet for this store. Its AI provider hasn't been set up yet.",
    ],
    [
      'disabled with an unknown reason',
      answered(403, { code: 'ivra_disabled', reason: 'toString' }),
      'disabled',
      'none',
      'Ivra is not available yet for this store.',
    ],
    ['a code of "constructor"', answered(500, { code: 'constructor' }), 'server', 'same', 'fallback'],
    [
      'an invalid_ code',
      answered(422, { code: 'invalid_message', error: 'Too long' }),
      'invalid',
      'none',
      'Too long',
    ],
    ['401', answered(401, {}), 'permission', 'none', "You don't have access to Ivra for this store."],
    ['404', answered(404, {}), 'not_found', 'new', 'This conversation no longer exists.'],
    [
      '429',
      answered(429, {}),
      'rate_limited',
      'same',
      'Too many requests to Ivra. Wait a moment, then retry.',
    ],
    ['another 4xx', answered(400, { error: 'Bad' }), 'invalid', 'none', 'Bad'],
    ['a 503', answered(503, 'gateway'), 'server', 'same', 'fallback'],
    ['any other error', new TypeError('boom'), 'server', 'same', 'fallback'],
  ])('%s', (_name, err, kind, retry, message) => {
    expect(ivraFailure(err, 'fallback')).toMatchObject({ kind, retry, message });
  });

  it('cuts the service’s words to 300 characters', () => {
    expect(ivraFailure(answered(400, { error: 'x'.repeat(400) })).message).toHaveLength(300);
  });
});
