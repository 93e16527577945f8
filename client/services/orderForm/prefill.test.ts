import { describe, expect, it } from 'vitest';
import { EMPTY_FORM, formTotals } from './form';
import { applyAssistantDraft, customerFromReply, draftFromReply, type ResolvedOrderDraft } from './prefill';

describe('customerFromReply', () => {
  const record = {
    _id: 'c1',
    first_name: 'Amina',
    last_name: ' ',
    email: 'amina@duka.ke',
    phone: '0700',
    kra_pin: 'a123456789z',
    addresses: [{ address_line_1: 'Kimathi St', city: 'Nyeri', country: 'Kenya' }],
  };
  it.each([{ customer: record }, { buyer: record }, record])('reads %#', (reply) => {
    expect(customerFromReply(reply)).toEqual({
      customer: { name: 'Amina', email: 'amina@duka.ke', phone: '0700' },
      kraPin: 'A123456789Z',
      address: { line: 'Kimathi St', city: 'Nyeri', country: 'Kenya' },
    });
  });
  it('falls back to the e-mail for the name and needs an id', () => {
    expect(customerFromReply({ _id: 'c', email: 'x@y.ke' })?.customer.name).toBe('x@y.ke');
    expect(customerFromReply({ customer: { first_name: 'No id' } })).toBeNull();
  });
});

describe('draftFromReply', () => {
  // Saved with 20 % off: 1,000 less a 100 line discount, 180 off the rest, 280 in all.
  const draft = {
    order: {
      _id: 'd1',
      items: [
        {
          product_id: 'p1',
          variant_id: 'v1',
          title: 'Shirt',
          variant_name: 'M',
          image: { url: 'i.jpg' },
          price: 500,
          quantity: 2,
          discount: 100,
        },
        { _id: 'p2', title: 'Cap', price: 0 },
      ],
      discount: 280,
      discount_type: 'percent',
      shipping_cost: 150,
      shipping_address: {
        full_name: 'Amina',
        email: 'amina@duka.ke',
        phone: '0700',
        address_line_1: 'Kimathi St',
        city: 'Nyeri',
        country: 'Kenya',
      },
      billing_address: { tax_id: 'p051234567x' },
      location_id: 'loc2',
      location_name: 'CBD',
      notes: 'Deliver Friday',
      tags: 'vip, wholesale ,vip',
    },
  };

  it('restores a percentage as the amount it took off, so the totals come back the same', () => {
    const f = draftFromReply(draft, 'd1');
    expect(f).not.toBeNull();
    if (!f) return;
    expect([f.discountMode, f.discountText]).toEqual(['amount', '180']);
    expect(formTotals(f)).toMatchObject({ totalDiscount: 280, shipping: 150, total: 870 });
  });

  it('restores lines, customer, PIN, branch, notes and tags', () => {
    const f = draftFromReply(draft, 'd1');
    expect(
      f?.lines.map((l) => [l.product_id, l.variant, l.image, l.quantity, l.discText, l.discOpen]),
    ).toEqual([
      ['p1', 'M', 'i.jpg', 2, '100', true],
      ['p2', undefined, undefined, 1, '', false],
    ]);
    expect(f).toMatchObject({
      customer: { name: 'Amina', email: 'amina@duka.ke', phone: '0700' },
      address: { line: 'Kimathi St', city: 'Nyeri', country: 'Kenya' },
      kraPin: 'P051234567X',
      location: { id: 'loc2', name: 'CBD' },
      locationChosen: true,
      notes: 'Deliver Friday',
      tags: ['vip', 'wholesale'],
      shipping: 'custom',
      draftId: 'd1',
    });
  });

  it('has no branch and free shipping when the draft has none', () => {
    const f = draftFromReply({ items: [], shipping_cost: 0 }, 'd');
    expect([f?.location, f?.shipping]).toEqual([null, 'free']);
  });
});

describe('applyAssistantDraft', () => {
  const resolved: ResolvedOrderDraft = {
    customer: {
      name: 'Otieno',
      email: 'o@duka.ke',
      phone: '0711',
      kraPin: 'p000000000a',
      line1: 'Oginga Rd',
      city: 'Kisumu',
      country: 'Kenya',
    },
    lines: [{ product_id: 'p9', variant_id: 'v9', variant: 'L', title: 'Jacket', price: 2500, quantity: 2 }],
    note: 'From Ivra',
  };
  it('replaces lines and customer, and starts tags, discount and shipping over', () => {
    const busy = {
      ...EMPTY_FORM,
      tags: ['old'],
      discountText: '50',
      shipping: 'custom' as const,
      shippingText: '90',
      location: { id: 'l', name: 'B' },
    };
    const f = applyAssistantDraft(busy, resolved);
    expect(f).toMatchObject({
      customer: { name: 'Otieno', email: 'o@duka.ke', phone: '0711' },
      customerSet: true,
      kraPin: 'P000000000A',
      address: { line: 'Oginga Rd', city: 'Kisumu', country: 'Kenya' },
      notes: 'From Ivra',
      tags: [],
      discountText: '',
      shipping: 'free',
      location: { id: 'l', name: 'B' },
    });
    expect(formTotals(f).total).toBe(5000);
  });
});
