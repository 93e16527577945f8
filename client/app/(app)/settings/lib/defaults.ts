// Settings objects stored on the seller record, read over their defaults.

type Loose = Record<string, unknown>;
const obj = (v: unknown): Loose =>
  typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Loose) : {};

/** Fields of `defaults` take the stored value only when it has the same kind (a number stays a number). */
export function fillDefaults<T extends object>(defaults: T, stored: unknown): T {
  const s = obj(stored);
  const out: Loose = { ...s };
  for (const [key, value] of Object.entries(defaults)) {
    const v = s[key];
    const sameKind =
      typeof value === 'number' ? typeof v === 'number' && Number.isFinite(v) : typeof v === typeof value;
    out[key] = sameKind && (Array.isArray(value) ? Array.isArray(v) : true) ? v : value;
  }
  return out as T;
}
