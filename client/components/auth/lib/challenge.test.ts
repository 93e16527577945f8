import { describe, expect, it } from 'vitest';
import {
  CHALLENGE_UNAVAILABLE,
  codeSentSubtitle,
  countdownLabel,
  isChallengeExpired,
  parseCodeDispatch,
  validateLoginChallenge,
} from './challenge';

const NOW = Date.parse('2025-03-01T10:00:00Z');
const email = { channel: 'email', masked: 'o***@shop.co.ke' };
const whatsapp = { channel: 'whatsapp', masked: '+254 7** *** 678' };
const good = { challenge_id: 'ch1', expires_at: '2025-03-01T10:10:00Z', destinations: [whatsapp, email] };

describe('validateLoginChallenge', () => {
  it('returns a usable challenge', () => {
    expect(validateLoginChallenge(good, NOW)).toEqual(good);
  });

  it.each([
    ['no reply', null],
    ['a list', [good]],
    ['no challenge id', { ...good, challenge_id: undefined }],
    ['an empty challenge id', { ...good, challenge_id: '' }],
    ['no expiry', { ...good, expires_at: undefined }],
    ['an expiry that does not parse', { ...good, expires_at: 'soon' }],
    ['an expiry in the past', { ...good, expires_at: '2025-03-01T09:59:59Z' }],
    ['an expiry right now', { ...good, expires_at: '2025-03-01T10:00:00Z' }],
    ['no destinations', { ...good, destinations: undefined }],
    ['only WhatsApp', { ...good, destinations: [whatsapp] }],
    ['an unknown channel only', { ...good, destinations: [{ channel: 'sms', masked: 'x' }] }],
  ])('refuses a reply with %s', (_, reply) => {
    expect(() => validateLoginChallenge(reply, NOW)).toThrow(CHALLENGE_UNAVAILABLE);
  });

  it('drops destinations of unknown channels and keeps the rest', () => {
    const reply = { ...good, destinations: [{ channel: 'sms', masked: 'x' }, email] };
    expect(validateLoginChallenge(reply, NOW).destinations).toEqual([email]);
  });
});

describe('code delivery', () => {
  it('detects an expired challenge', () => {
    expect(isChallengeExpired(good, NOW)).toBe(false);
    expect(isChallengeExpired(good, Date.parse('2025-03-01T10:10:00Z'))).toBe(true);
  });

  it('reads the dispatch reply and words the subtitle and countdown', () => {
    const d = parseCodeDispatch(
      { channel: 'whatsapp', masked: '+254 7** 678', resend_after_seconds: 29.2 },
      'email',
    );
    expect(d.resend_after_seconds).toBe(30);
    expect(codeSentSubtitle(d)).toBe('Code sent by WhatsApp to +254 7** 678');
    expect(codeSentSubtitle({ channel: 'email', masked: 'o***@x.co' })).toBe(
      'Code sent by email to o***@x.co',
    );
    expect(parseCodeDispatch({}, 'email')).toEqual({ channel: 'email', masked: '', resend_after_seconds: 0 });
    expect(countdownLabel('Send code', 12)).toBe('Send code in 12s');
    expect(countdownLabel('Resend code', 0)).toBe('Resend code');
  });
});
