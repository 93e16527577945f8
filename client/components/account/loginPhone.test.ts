import { describe, expect, it } from 'vitest';
import { phoneCodeInput, readLoginPhoneStatus } from './loginPhone';

describe('login phone status', () => {
  it.each([
    [
      { phone: '+254712345678', verified_phone: '+254712345678', whatsapp_available: true },
      { phone: '+254712345678', verifiedPhone: '+254712345678', whatsappAvailable: true },
    ],
    [
      { phone: null, verified_phone: '', whatsapp_available: false },
      { phone: null, verifiedPhone: null, whatsappAvailable: false },
    ],
    [{}, { phone: null, verifiedPhone: null, whatsappAvailable: true }],
  ])('%o', (reply, view) => {
    expect(readLoginPhoneStatus(reply)).toEqual(view);
  });

  it('keeps six digits at most in the code box', () => {
    expect(phoneCodeInput('12a3 45-678')).toBe('123456');
  });
});
