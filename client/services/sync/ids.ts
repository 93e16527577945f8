// Identifiers made on this device: mutation ids (time-ordered, base 36) and record ids in the
// service's 24-hex-digit form.

// One draw for all digits: a call into the random source per digit costs more than the rest of a sale.
function randomDigits(count: number, radix: number): string {
  const buf = new Uint32Array(count);
  globalThis.crypto.getRandomValues(buf);
  let out = '';
  for (const value of buf) out += (value % radix).toString(radix);
  return out;
}

/** Milliseconds in base 36 padded to 9 characters, a hyphen, then 16 random base-36 characters. */
export function mintId(now: number = Date.now()): string {
  return `${Math.floor(now).toString(36).padStart(9, '0')}-${randomDigits(8, 36)}${randomDigits(8, 36)}`;
}

/** Unix seconds as 8 hex digits followed by 16 random hex digits. */
export function mintObjectIdHex(now: number = Date.now()): string {
  const seconds = Math.floor(now / 1000)
    .toString(16)
    .padStart(8, '0');
  return `${seconds}${randomDigits(16, 16)}`;
}
