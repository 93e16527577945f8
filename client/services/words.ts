// Stored keys ("in_transit", "mpesa") as the words a shop owner reads.

const KNOWN: Record<string, string> = {
  mpesa: 'M-Pesa',
  'm-pesa': 'M-Pesa',
  etims: 'eTIMS',
  kra: 'KRA',
  sms: 'SMS',
  cod: 'Cash on delivery',
};

/** "in_transit" → "In transit", "mpesa" → "M-Pesa"; text that is already words stays as it is. */
export function keyWords(key: string | null | undefined): string {
  const raw = (key ?? '').trim();
  if (raw === '') return '';
  const known = KNOWN[raw.toLowerCase()];
  if (known) return known;
  if (!/^[a-z0-9]+([_-][a-z0-9]+)*$/.test(raw)) return raw;
  const words = raw.split(/[_-]/).map((w) => KNOWN[w] ?? w);
  const text = words.join(' ');
  return text.charAt(0).toUpperCase() + text.slice(1);
}
