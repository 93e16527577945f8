// Names and initials the shell shows for the shop and the signed-in person.

interface Person {
  first_name?: string | null;
  last_name?: string | null;
  email?: string | null;
  avatar?: { url: string } | null;
}

interface Shop extends Person {
  store_name?: string | null;
  logo?: { url: string } | null;
}

const clean = (s: string | null | undefined) => (s ?? '').trim();

export function storeInitial(seller: Shop | null, fallback = 'R'): string {
  const source = clean(seller?.store_name) || clean(seller?.first_name);
  return (source.charAt(0) || fallback).toUpperCase();
}

export function storeTitle(seller: Shop | null): string {
  const name = clean(seller?.store_name);
  if (name) return name;
  const first = clean(seller?.first_name);
  return first ? `${first}'s Store` : 'Store';
}

export function fullName(person: Person | null): string {
  return [clean(person?.first_name), clean(person?.last_name)].filter(Boolean).join(' ');
}

/** The person signed in: the staff member in a staff session, else the shop owner. */
export function signedInPerson(seller: Person | null, staff: Person | null): Person | null {
  return staff ?? seller;
}

export function userInitial(person: Person | null): string {
  return (clean(person?.first_name).charAt(0) || 'U').toUpperCase();
}
