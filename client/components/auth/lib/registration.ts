// Steps, choices and rules of the new-shop registration.
import type { RegisterBody } from '@/services/api/auth';
import { errorStatus, authErrorMessage } from './errors';
import {
  confirmationError,
  emailError,
  minLengthError,
  mpesaPhoneError,
  registrationPasswordError,
} from './validators';

export interface Choice {
  key: string;
  label: string;
}

export const CATEGORIES: readonly Choice[] = [
  { key: 'fashion', label: 'Fashion & Apparel' },
  { key: 'electronics', label: 'Electronics' },
  { key: 'beauty', label: 'Beauty & Skincare' },
  { key: 'food', label: 'Food & Beverages' },
  { key: 'home', label: 'Home & Living' },
  { key: 'health', label: 'Health & Wellness' },
  { key: 'art', label: 'Art & Crafts' },
  { key: 'digital', label: 'Digital Products' },
  { key: 'other', label: 'Other' },
];

export const SALES_CHANNELS: readonly Choice[] = [
  { key: 'online', label: 'Online store' },
  { key: 'social', label: 'Social media' },
  { key: 'inperson', label: 'In person' },
  { key: 'marketplace', label: 'Marketplace' },
];

export const EXPERIENCE_LEVELS: readonly Choice[] = [
  { key: 'starting', label: "I'm just getting started" },
  { key: 'selling', label: "I'm already selling" },
  { key: 'switching', label: "I'm switching platforms" },
];

export interface RegistrationStep {
  title: readonly [string, string];
  subtitle: string;
}

export const REGISTRATION_STEPS: readonly RegistrationStep[] = [
  { title: ['Create your', 'account'], subtitle: 'Enter your email to get started' },
  { title: ['Verify your', 'email'], subtitle: 'We sent a code to ' },
  { title: ['Tell us about', 'yourself'], subtitle: "We'll personalize your experience" },
  { title: ['What will you', 'be selling?'], subtitle: 'Select a category for your store' },
  { title: ['Where do you', 'want to sell?'], subtitle: 'Select all that apply' },
  { title: ['What describes', 'you best?'], subtitle: 'This helps us tailor your setup' },
  { title: ['Name your', 'store'], subtitle: 'You can always change this later' },
  { title: ['Secure your', 'account'], subtitle: 'Create a strong password' },
];

/** Index of each step; e-mail verification is the second. */
export const STEP = {
  email: 0,
  verify: 1,
  about: 2,
  category: 3,
  channels: 4,
  experience: 5,
  store: 6,
  password: 7,
} as const;

export interface RegistrationValues {
  email: string;
  firstName: string;
  lastName: string;
  category: string | null;
  salesChannels: string[];
  experience: string | null;
  storeName: string;
  country: string | null;
  password: string;
  confirmPassword: string;
  mpesaPhone: string;
}

export const EMPTY_REGISTRATION: RegistrationValues = {
  email: '',
  firstName: '',
  lastName: '',
  category: null,
  salesChannels: [],
  experience: null,
  storeName: '',
  country: null,
  password: '',
  confirmPassword: '',
  mpesaPhone: '',
};

export type RegistrationErrors = Partial<Record<keyof RegistrationValues, string>>;

function collect(entries: [keyof RegistrationValues, string | null][]): RegistrationErrors {
  const errors: RegistrationErrors = {};
  for (const [field, message] of entries) if (message) errors[field] = message;
  return errors;
}

/** The form errors of one step; the verification step has none of its own (its code is checked by the service). */
export function validateRegistrationStep(step: number, v: RegistrationValues): RegistrationErrors {
  switch (step) {
    case STEP.email:
      return collect([['email', emailError(v.email)]]);
    case STEP.about:
      return collect([
        ['firstName', minLengthError(v.firstName, 2, 'First name is required')],
        ['lastName', minLengthError(v.lastName, 2, 'Last name is required')],
      ]);
    case STEP.category:
      return collect([['category', v.category ? null : 'Select a category']]);
    case STEP.channels:
      return collect([['salesChannels', v.salesChannels.length > 0 ? null : 'Select at least one channel']]);
    case STEP.experience:
      return collect([['experience', v.experience ? null : 'Select your experience']]);
    case STEP.store:
      return collect([
        ['storeName', minLengthError(v.storeName, 2, 'Store name is required')],
        ['country', v.country ? null : 'Country is required'],
      ]);
    case STEP.password:
      return collect([
        ['password', registrationPasswordError(v.password)],
        ['confirmPassword', confirmationError(v.password, v.confirmPassword)],
        ['mpesaPhone', mpesaPhoneError(v.mpesaPhone)],
      ]);
    default:
      return {};
  }
}

/** Before registering, every step is checked again; the first step with an error is where the user goes. */
export function firstInvalidStep(v: RegistrationValues): { step: number; errors: RegistrationErrors } | null {
  for (let step = 0; step < REGISTRATION_STEPS.length; step += 1) {
    const errors = validateRegistrationStep(step, v);
    if (Object.keys(errors).length > 0) return { step, errors };
  }
  return null;
}

export function registerBody(v: RegistrationValues): RegisterBody {
  return {
    first_name: v.firstName.trim(),
    last_name: v.lastName.trim(),
    email: v.email.trim(),
    password: v.password,
    store_name: v.storeName.trim(),
    country: v.country ?? '',
    category: v.category ?? '',
    sales_channels: [...v.salesChannels],
    experience_level: v.experience ?? '',
  };
}

export const ALREADY_REGISTERED =
  'This email is already registered. Please log in with a verification code instead.';

export function isAlreadyRegistered(error: unknown): boolean {
  if (errorStatus(error) === 409) return true;
  return /already registered/i.test(authErrorMessage(error, ''));
}
