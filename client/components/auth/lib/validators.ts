// Form rules of the sign-in, registration, invitation and password-reset screens.

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function emailError(email: string): string | null {
  return EMAIL.test(email.trim()) ? null : 'Enter a valid email address';
}

interface PasswordRule {
  test: (pw: string) => boolean;
  /** Registration's wording, then the staff account's. */
  messages: readonly [string, string];
}

const PASSWORD_RULES: readonly PasswordRule[] = [
  {
    test: (pw) => pw.length >= 8,
    messages: ['Password must be at least 8 characters', 'Password must be at least 8 characters'],
  },
  {
    test: (pw) => /[A-Z]/.test(pw),
    messages: ['Must include an uppercase letter', 'Password must include an uppercase letter'],
  },
  {
    test: (pw) => /[a-z]/.test(pw),
    messages: ['Must include a lowercase letter', 'Password must include a lowercase letter'],
  },
  { test: (pw) => /\d/.test(pw), messages: ['Must include a number', 'Password must include a number'] },
  {
    test: (pw) => /[^A-Za-z0-9]/.test(pw),
    messages: ['Must include a special character', 'Password must include a special character'],
  },
];

/** The first rule a new shop owner's password breaks, or null. */
export function registrationPasswordError(password: string): string | null {
  return PASSWORD_RULES.find((r) => !r.test(password))?.messages[0] ?? null;
}

/** The first rule a staff member's new password breaks, or null. */
export function staffPasswordError(password: string): string | null {
  return PASSWORD_RULES.find((r) => !r.test(password))?.messages[1] ?? null;
}

/** Each rule with whether the password meets it, for the checklist under the field. */
export function passwordChecklist(password: string): { label: string; met: boolean }[] {
  const labels = [
    '8 or more characters',
    'An uppercase letter',
    'A lowercase letter',
    'A number',
    'A special character',
  ];
  return PASSWORD_RULES.map((r, i) => ({ label: labels[i] ?? '', met: r.test(password) }));
}

/** The password reset checks the length alone. */
export function resetPasswordError(password: string): string | null {
  return password.length >= 8 ? null : 'Password must be at least 8 characters';
}

export function confirmationError(password: string, confirmation: string): string | null {
  return password === confirmation ? null : 'Passwords do not match';
}

export function resetCodeError(code: string): string | null {
  return code.trim().length >= 4 ? null : 'Enter the reset code';
}

const MPESA = /^(?:\+254|254|0)?7\d{8}$/;

/** A Safaricom number: optional +254, 254 or 0, then 7 and eight digits, spaces ignored. Empty is allowed. */
export function mpesaPhoneError(phone: string): string | null {
  const compact = phone.replace(/\s+/g, '');
  if (compact === '') return null;
  return MPESA.test(compact) ? null : 'Enter a valid Safaricom number e.g. 0712345678';
}

export function minLengthError(value: string, min: number, message: string): string | null {
  return value.trim().length >= min ? null : message;
}
