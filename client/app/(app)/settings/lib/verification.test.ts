import { describe, expect, it } from 'vitest';
import {
  detailsError,
  parseKyc,
  photosError,
  slotsFor,
  starterCard,
  statusOf,
  submissionBody,
  type KycWizard,
} from './verification';

const photo = (id: string) => ({ media: { _id: id }, preview: `blob:${id}` });
const wizard = (over: Partial<KycWizard>): KycWizard => ({
  business: 'individual',
  businessName: '',
  idType: 'national_id',
  idNumber: '12345678',
  kraPin: '',
  photos: {},
  ...over,
});

describe('details', () => {
  it.each<[Partial<KycWizard>, string | null]>([
    [{}, null],
    [{ idNumber: ' 1234 ' }, 'Enter a valid ID number (5–20 characters).'],
    [{ kraPin: 'a012345678z' }, null],
    [{ kraPin: 'B012345678Z' }, 'Enter a valid KRA PIN (e.g. A012345678Z).'],
    [
      { business: 'partnership', businessName: 'Asha & Sons' },
      'KRA PIN is required for registered businesses.',
    ],
    [
      { business: 'company', kraPin: 'P051234567X', businessName: 'A' },
      'Enter your registered business name exactly as it appears on the certificate.',
    ],
    [{ business: 'company', kraPin: 'P051234567X', businessName: 'Asha Ltd' }, null],
  ])('%j', (over, error) => {
    expect(detailsError(wizard(over))).toBe(error);
  });
});

describe('photos', () => {
  it('needs no back for a passport, and needs it again after switching back to a national ID', () => {
    const passport = wizard({ idType: 'passport', photos: { id_front: photo('f') } });
    expect(photosError(passport)).toBeNull();
    expect(photosError({ ...passport, idType: 'national_id' })).toBe('Add a photo of the back of your ID.');
    expect(slotsFor('passport', 'individual').map((s) => s.key)).toEqual(['id_front']);
    expect(slotsFor('alien_id', 'company').map((s) => s.label)).toEqual([
      'ID front',
      'ID back',
      'Certificate of incorporation',
    ]);
  });

  it('asks a registered business for its certificate', () => {
    const w = wizard({ business: 'partnership', photos: { id_front: photo('f'), id_back: photo('b') } });
    expect(photosError(w)).toBe('Add your certificate of registration or incorporation.');
    expect(photosError(wizard({}))).toBe('Add a photo of the front of your ID.');
  });
});

describe('submission', () => {
  it("sends only the current ID's and business type's photos", () => {
    const w = wizard({
      idType: 'passport',
      kraPin: ' a012345678z ',
      businessName: 'Left over',
      photos: { id_front: photo('f'), id_back: photo('b'), business_reg: photo('c') },
    });
    expect(submissionBody(w)).toEqual({
      id_type: 'passport',
      id_number: '12345678',
      kra_pin: 'A012345678Z',
      account_type: 'individual',
      business_name: '',
      id_docs: [{ _id: 'f' }],
      business_reg_doc: null,
    });
    const company = submissionBody({
      ...w,
      business: 'company',
      idType: 'national_id',
      businessName: ' Asha Ltd ',
    });
    expect(company.id_docs).toEqual([{ _id: 'f' }, { _id: 'b' }]);
    expect(company.business_reg_doc).toEqual({ _id: 'c' });
    expect(company.business_name).toBe('Asha Ltd');
  });
});

describe('status and starter limit', () => {
  it('shows any unknown status as not verified', () => {
    expect(statusOf('pending_review')).toBe('unverified');
    expect(statusOf('approved')).toBe('approved');
  });

  it.each([
    [
      { starter_used_cents: 800_000 },
      { tone: 'warning', remaining: 'KES 2,000 remaining', used: 'KES 8,000 of KES 10,000 used' },
    ],
    [{ starter_used_cents: 1_200_000 }, { tone: 'critical', remaining: 'KES 0 remaining' }],
    [{ starter_used_cents: 100_000 }, { tone: 'brand' }],
  ])('%j', (over, expected) => {
    expect(
      starterCard(parseKyc({ status: 'unverified', starter_limit_cents: 1_000_000, ...over })),
    ).toMatchObject(expected);
  });

  it.each(['approved', 'grandfathered', 'suspended'])('hides the limit for %s', (status) => {
    expect(starterCard(parseKyc({ status, starter_limit_cents: 1_000_000 }))).toBeNull();
  });
});
