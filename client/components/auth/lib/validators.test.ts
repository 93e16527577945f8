import { describe, expect, it } from 'vitest';
import {
  confirmationError,
  emailError,
  mpesaPhoneError,
  registrationPasswordError,
  resetCodeError,
  resetPasswordError,
  staffPasswordError,
} from './validators';

describe('password rules', () => {
  it.each([
    ['Ab1!', 'Password must be at least 8 characters', 'Password must be at least 8 characters'],
    ['abcdefg1!', 'Must include an uppercase letter', 'Password must include an uppercase letter'],
    ['ABCDEFG1!', 'Must include a lowercase letter', 'Password must include a lowercase letter'],
    ['Abcdefgh!', 'Must include a number', 'Password must include a number'],
    ['Abcdefg1', 'Must include a special character', 'Password must include a special character'],
    ['Abcdef 1', null, null],
    ['Duka2025!', null, null],
  ])('%s', (pw, registration, staff) => {
    expect(registrationPasswordError(pw)).toBe(registration);
    expect(staffPasswordError(pw)).toBe(staff);
  });

  it('lets the password reset take eight letters and digits, which registration refuses', () => {
    expect(resetPasswordError('Abcdefg1')).toBeNull();
    expect(resetPasswordError('abc1234')).toBe('Password must be at least 8 characters');
    expect(registrationPasswordError('Abcdefg1')).toBe('Must include a special character');
  });

  it('compares the confirmation exactly', () => {
    expect(confirmationError('Duka2025!', 'Duka2025!')).toBeNull();
    expect(confirmationError('Duka2025!', 'duka2025!')).toBe('Passwords do not match');
  });
});

describe('mpesaPhoneError', () => {
  it.each([
    ['', null],
    ['0712345678', null],
    ['0712 345 678', null],
    ['+254712345678', null],
    ['254 712 345 678', null],
    ['712345678', null],
    ['0112345678', 'Enter a valid Safaricom number e.g. 0712345678'],
    ['071234567', 'Enter a valid Safaricom number e.g. 0712345678'],
    ['07123456789', 'Enter a valid Safaricom number e.g. 0712345678'],
    ['+2540712345678', 'Enter a valid Safaricom number e.g. 0712345678'],
    ['0712-345-678', 'Enter a valid Safaricom number e.g. 0712345678'],
  ])('%s', (phone, expected) => {
    expect(mpesaPhoneError(phone)).toBe(expected);
  });
});

describe('emails and reset codes', () => {
  it.each([
    ['owner@duka.co.ke', null],
    ['  owner@duka.co.ke ', null],
    ['owner@duka', 'Enter a valid email address'],
    ['owner duka@x.com', 'Enter a valid email address'],
    ['', 'Enter a valid email address'],
  ])('email %s', (email, expected) => {
    expect(emailError(email)).toBe(expected);
  });

  it('needs a reset code of at least four characters', () => {
    expect(resetCodeError('123')).toBe('Enter the reset code');
    expect(resetCodeError(' 12 ')).toBe('Enter the reset code');
    expect(resetCodeError('1234')).toBeNull();
  });
});
