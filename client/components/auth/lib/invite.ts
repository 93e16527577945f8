// What the staff-invitation screen shows for an invitation, and the rules of the staff account form.
import { staffPasswordError } from './validators';

export type InviteEnd = 'accepted' | 'expired' | 'invalid' | 'notFound';

export interface InviteEndScreen {
  title: readonly [string, string];
  message: string;
}

export const INVITE_END_SCREENS: Record<InviteEnd, InviteEndScreen> = {
  accepted: {
    title: ['Already', 'accepted'],
    message: 'This invitation has already been accepted. Sign in with your credentials to continue.',
  },
  expired: {
    title: ['Invitation', 'expired'],
    message: 'This invitation has expired. Ask the store owner to send a new one.',
  },
  invalid: { title: ['Invalid', 'invitation'], message: 'This invitation is no longer valid.' },
  notFound: { title: ['Invalid', 'invitation'], message: 'Invitation not found or the link is invalid.' },
};

/** The end screen an invitation leads to, or null when it can be accepted. Status decides before expiry. */
export function inviteEnd(info: { status?: unknown; expired?: unknown }): InviteEnd | null {
  if (info.status !== 'pending') return info.status === 'accepted' ? 'accepted' : 'invalid';
  return info.expired === true ? 'expired' : null;
}

/** Invitation links carry an opaque token; anything else is not sent to the service. */
export function isInviteToken(token: string | undefined): token is string {
  return typeof token === 'string' && /^[A-Za-z0-9_-]{1,256}$/.test(token);
}

export interface StaffAccountValues {
  firstName: string;
  lastName: string;
  password: string;
  confirmPassword: string;
}

/** The first problem with the staff account form, in the order the form is checked. */
export function staffAccountError(v: StaffAccountValues): string | null {
  if (!v.firstName.trim() || !v.lastName.trim()) return 'First and last name are required';
  return (
    staffPasswordError(v.password) ?? (v.password === v.confirmPassword ? null : 'Passwords do not match')
  );
}

export function roleLabel(role: string | undefined): string {
  if (!role) return 'staff';
  return role.charAt(0).toUpperCase() + role.slice(1);
}
