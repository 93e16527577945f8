import { describe, expect, it } from 'vitest';
import { ApiError } from '@/services/api/http';
import { COUNTRIES, searchCountries } from './countries';
import { authErrorMessage, signInErrorMessage } from './errors';
import { inviteEnd, isInviteToken, staffAccountError } from './invite';
import {
  ALREADY_REGISTERED,
  EMPTY_REGISTRATION,
  firstInvalidStep,
  isAlreadyRegistered,
  registerBody,
  STEP,
  validateRegistrationStep,
  type RegistrationValues,
} from './registration';

const complete: RegistrationValues = {
  email: ' owner@duka.co.ke ',
  firstName: ' Amina ',
  lastName: 'Otieno',
  category: 'fashion',
  salesChannels: ['online', 'inperson'],
  experience: 'selling',
  storeName: 'Amina Styles',
  country: "Côte d'Ivoire",
  password: 'Duka2025!',
  confirmPassword: 'Duka2025!',
  mpesaPhone: '',
};

const request = { method: 'POST' as const, url: '/auth/register', headers: {} };
const httpError = (status: number, data: unknown) =>
  new ApiError('failed', 'ERR_BAD_RESPONSE', request, { status, data, headers: new Headers() });

describe('registration steps', () => {
  it.each([
    [STEP.email, { email: 'nope' }, { email: 'Enter a valid email address' }],
    [STEP.about, { firstName: 'A' }, { firstName: 'First name is required' }],
    [STEP.about, { lastName: ' B ' }, { lastName: 'Last name is required' }],
    [STEP.category, { category: null }, { category: 'Select a category' }],
    [STEP.channels, { salesChannels: [] }, { salesChannels: 'Select at least one channel' }],
    [STEP.experience, { experience: null }, { experience: 'Select your experience' }],
    [
      STEP.store,
      { storeName: 'X', country: null },
      { storeName: 'Store name is required', country: 'Country is required' },
    ],
    [
      STEP.password,
      { password: 'Abcdefg1', confirmPassword: 'Abcdefg1' },
      { password: 'Must include a special character' },
    ],
    [STEP.password, { confirmPassword: 'other' }, { confirmPassword: 'Passwords do not match' }],
    [
      STEP.password,
      { mpesaPhone: '0812345678' },
      { mpesaPhone: 'Enter a valid Safaricom number e.g. 0712345678' },
    ],
  ])('step %i with %o', (step, change, errors) => {
    expect(validateRegistrationStep(step, { ...complete, ...change })).toEqual(errors);
  });

  it('finds the first step to fix before registering', () => {
    expect(firstInvalidStep(complete)).toBeNull();
    expect(firstInvalidStep({ ...complete, category: null })?.step).toBe(STEP.category);
    expect(firstInvalidStep(EMPTY_REGISTRATION)?.step).toBe(STEP.email);
  });

  it('sends the trimmed values under the service names', () => {
    expect(registerBody(complete)).toEqual({
      first_name: 'Amina',
      last_name: 'Otieno',
      email: 'owner@duka.co.ke',
      password: 'Duka2025!',
      store_name: 'Amina Styles',
      country: "Côte d'Ivoire",
      category: 'fashion',
      sales_channels: ['online', 'inperson'],
      experience_level: 'selling',
    });
  });

  it('recognises an e-mail that is already registered', () => {
    expect(isAlreadyRegistered(httpError(409, null))).toBe(true);
    expect(isAlreadyRegistered(httpError(400, { error: 'Email ALREADY Registered' }))).toBe(true);
    expect(isAlreadyRegistered(httpError(400, { error: 'Invalid email' }))).toBe(false);
    expect(ALREADY_REGISTERED).toMatch(/^This email is already registered/);
  });
});

describe('countries', () => {
  it('lists the 53 countries in order, each with its own flag code', () => {
    expect(COUNTRIES).toHaveLength(53);
    expect(COUNTRIES[0]?.name).toBe('Algeria');
    expect(COUNTRIES[25]).toEqual({ name: 'Kenya', code: 'KE' });
    expect(COUNTRIES[52]?.name).toBe('Zimbabwe');
    expect(new Set(COUNTRIES.map((c) => c.code)).size).toBe(53);
  });

  it('searches names in any letter case, keeping the order', () => {
    expect(searchCountries('GUINEA').map((c) => c.name)).toEqual([
      'Equatorial Guinea',
      'Guinea',
      'Guinea-Bissau',
    ]);
    expect(searchCountries('  ')).toHaveLength(53);
    expect(searchCountries('côte').map((c) => c.code)).toEqual(['CI']);
  });
});

describe('invitations', () => {
  it.each([
    [{ status: 'accepted', expired: true }, 'accepted'],
    [{ status: 'accepted', expired: false }, 'accepted'],
    [{ status: 'revoked' }, 'invalid'],
    [{ status: 'pending', expired: true }, 'expired'],
    [{ status: 'pending', expired: false }, null],
    [{ status: 'pending' }, null],
  ])('%o ends in %s', (info, end) => {
    expect(inviteEnd(info)).toBe(end);
  });

  it.each([
    [
      { firstName: ' ', lastName: 'Otieno', password: 'Duka2025!', confirmPassword: 'Duka2025!' },
      'First and last name are required',
    ],
    [
      { firstName: 'Amina', lastName: 'Otieno', password: 'Duka20255', confirmPassword: 'x' },
      'Password must include a special character',
    ],
    [
      { firstName: 'Amina', lastName: 'Otieno', password: 'Duka2025!', confirmPassword: 'x' },
      'Passwords do not match',
    ],
    [{ firstName: 'Amina', lastName: 'Otieno', password: 'Duka2025!', confirmPassword: 'Duka2025!' }, null],
  ])('staff account %o', (values, expected) => {
    expect(staffAccountError(values)).toBe(expected);
  });

  it('sends only plain tokens to the service', () => {
    expect(isInviteToken('a1B2-c3_d4')).toBe(true);
    expect(isInviteToken('../staff')).toBe(false);
    expect(isInviteToken('')).toBe(false);
    expect(isInviteToken(undefined)).toBe(false);
  });
});

describe('authErrorMessage', () => {
  it.each([
    [httpError(401, { error: 'Invalid email or password' }), 'Invalid email or password'],
    [httpError(400, { message: 'Bad request body' }), 'Bad request body'],
    [httpError(500, '<html>'), 'Login failed. Please try again.'],
    [new ApiError('Network Error', 'ERR_NETWORK', request), 'Login failed. Please try again.'],
    [new Error('Login verification is unavailable.'), 'Login verification is unavailable.'],
    ['thrown text', 'Login failed. Please try again.'],
  ])('%#', (error, expected) => {
    expect(authErrorMessage(error, 'Login failed. Please try again.')).toBe(expected);
  });

  it('names the address when the sign-in got no answer at all', () => {
    const sign = (e: unknown) =>
      signInErrorMessage(e, 'Login failed. Please try again.', 'http://10.0.0.5:8750');
    expect(sign(new ApiError('Network Error', 'ERR_NETWORK', request))).toBe(
      "Can't reach the server at http://10.0.0.5:8750. Check the connection.",
    );
    expect(sign(httpError(401, { error: 'Invalid email or password' }))).toBe('Invalid email or password');
  });
});
