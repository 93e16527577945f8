// Tokens shaped like the service's: three dot-separated parts, claims as base64url JSON in the middle.
function b64url(text: string): string {
  const bytes = new TextEncoder().encode(text);
  return btoa(String.fromCharCode(...bytes))
    .replace(/\+/g, '-')
    .replace(/\//g, '_')
    .replace(/=+$/, '');
}

export function tokenWith(claims: unknown): string {
  return `${b64url('{"alg":"HS256"}')}.${b64url(JSON.stringify(claims))}.sig`;
}

export function notJsonMiddle(): string {
  return `a.${b64url('not json')}.c`;
}
