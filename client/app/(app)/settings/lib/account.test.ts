import { describe, expect, it } from 'vitest';
import { emailCodeError, newEmailError, passwordChangeError, uploadedUrlOf } from './account';

describe('passwordChangeError', () => {
  it.each([
    ['no current password', '', 'Newpass#1', 'Newpass#1', 'Enter your current password.'],
    [
      'seven characters even when confirmed',
      'Old#12345',
      'Abc#123',
      'Abc#123',
      'New password must be at least 8 characters.',
    ],
    ['no special character', 'Old#12345', 'Newpass12', 'Newpass12', 'Must include a special character.'],
    ['a different confirmation', 'Old#12345', 'Newpass#1', 'Newpass#2', 'New passwords do not match.'],
    [
      'the same as the current one',
      'Old#12345',
      'Old#12345',
      'Old#12345',
      'New password must be different from the current one.',
    ],
    ['a sound change', 'Old#12345', 'Newpass#1', 'Newpass#1', null],
  ])('%s', (_name, current, next, confirmation, message) => {
    expect(passwordChangeError(current, next, confirmation)).toBe(message);
  });
});

describe('changing the login e-mail', () => {
  it.each([
    ['not an address', 'owner@shop', 'Enter a valid email address.'],
    [
      'the current one in capitals',
      '  OWNER@Shop.test ',
      'New email must be different from your current one.',
    ],
    ['a new address', 'new@shop.test', null],
  ])('%s', (_name, email, message) => {
    expect(newEmailError(email, 'owner@shop.test')).toBe(message);
  });

  it.each([
    ['123', 'Enter the verification code sent to your new email.'],
    ['1234', 'Enter the verification code sent to your new email.'],
    ['12345a', 'Enter the verification code sent to your new email.'],
    ['1234567', 'Enter the verification code sent to your new email.'],
    [' 123456 ', null],
  ])('code %s', (code, message) => expect(emailCodeError(code)).toBe(message));
});

it.each([
  [{ media: { blob_url: 'b', url: 'u' } }, 'b'],
  [{ media: { url: 'u' }, asset: { blob_url: 'a' } }, 'u'],
  [{ asset: { blob_url: 'a' } }, 'a'],
  [{ url: 'r' }, 'r'],
  [{}, null],
])('the uploaded address of %o is %s', (reply, url) => {
  expect(uploadedUrlOf(reply)).toBe(url);
});
