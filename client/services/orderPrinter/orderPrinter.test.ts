import { describe, expect, it } from 'vitest';
import {
  loadAllOrders,
  matchingOrders,
  pageRows,
  printButtonLabel,
  printDocuments,
  printJobHtml,
  printTitle,
  toggleAllVisible,
  toggleSelected,
  type PrintOrder,
} from '.';
import type { PrintTemplate } from '../templates';

const orders = (n: number, from = 1): PrintOrder[] =>
  Array.from({ length: n }, (_, i) => ({
    _id: `o${from + i}`,
    order_number: String(1000 + from + i),
    customer: { first_name: 'Amina', last_name: `N${from + i}` },
    fulfillment_status: (from + i) % 2 ? 'fulfilled' : 'unfulfilled',
    items: [{ title: 'Tea', quantity: 1, price: 100 }],
    total: 100,
  }));

describe('loading orders', () => {
  it('loads page 1 alone, then the rest four pages at a time, appending in page order', async () => {
    const started: [number, number][] = [];
    let inFlight = 0;
    const fetchPage = async (page: number) => {
      started.push([page, inFlight]);
      inFlight += 1;
      // Later pages answer first, so the order must come from the page numbers.
      await new Promise((r) => setTimeout(r, 10 - page));
      inFlight -= 1;
      return { orders: orders(page === 5 ? 30 : 50, (page - 1) * 50 + 1), total_pages: 5 };
    };
    const seen: string[][] = [];
    await loadAllOrders(
      fetchPage,
      (rows) => seen.push(rows.map((r) => r._id)),
      () => {
        throw new Error('no failure expected');
      },
    );
    expect(started).toEqual([
      [1, 0],
      [2, 0],
      [3, 1],
      [4, 2],
      [5, 3],
    ]);
    expect(seen.map((s) => s.length)).toEqual([50, 180]);
    expect(seen[1]?.[0]).toBe('o51');
    expect(seen[1]?.[179]).toBe('o230');
  });

  it('keeps what was loaded when a later page fails, and reads bare lists and `items`', async () => {
    const got: PrintOrder[] = [];
    const errors: unknown[] = [];
    await loadAllOrders(
      async (page) => {
        if (page === 1) return { items: orders(2), total_pages: 3 };
        throw new Error('down');
      },
      (rows) => got.push(...rows),
      (err) => errors.push(err),
    );
    expect(got.map((o) => o._id)).toEqual(['o1', 'o2']);
    expect(errors).toHaveLength(1);

    const bare: PrintOrder[] = [];
    await loadAllOrders(
      async () => orders(3),
      (rows) => bare.push(...rows),
      () => {},
    );
    expect(bare).toHaveLength(3);
  });
});

describe('filtering and paging', () => {
  const list: PrintOrder[] = [
    {
      _id: 'a',
      order_number: 1001,
      customer: { first_name: 'Amina', last_name: 'Otieno' },
      fulfillment_status: 'fulfilled',
    },
    { _id: 'b', order_number: 1002, shipping_address: { first_name: 'Brian', last_name: 'Kip' } },
    { _id: 'c', order_number: 1003, fulfillment_status: 'partial' },
  ];
  it.each([
    ['', 'all', ['a', 'b', 'c']],
    ['', 'fulfilled', ['a']],
    ['', 'unfulfilled', ['b', 'c']],
    ['  AMINA ', 'all', ['a']],
    ['brian kip', 'all', ['b']],
    ['guest', 'unfulfilled', ['c']],
    ['1002 brian', 'all', ['b']],
  ] as const)('search %j with %s', (search, filter, ids) => {
    expect(matchingOrders(list, search, filter).map((o) => o._id)).toEqual(ids);
  });

  it('shows ten rows a page and clamps a page past the end', () => {
    const rows = orders(23);
    expect(pageRows(rows, 0)).toHaveLength(10);
    expect(pageRows(rows, 2).map((o) => o._id)).toEqual(['o21', 'o22', 'o23']);
    expect(pageRows(rows, 9).map((o) => o._id)).toEqual(['o21', 'o22', 'o23']);
  });
});

describe('selection', () => {
  it('"Select all visible" takes the first 50 of 60 in list order, then deselects them', () => {
    const list = orders(60);
    const all = toggleAllVisible([], list);
    expect(all).toEqual(list.slice(0, 50).map((o) => o._id));
    expect(printButtonLabel(all.length, 'invoice', false)).toBe('Print 50 invoices');
    // At the cap a new row cannot be added, but a selected one can be removed.
    expect(toggleSelected(all, 'o55')).toHaveLength(50);
    expect(toggleSelected(all, 'o1')).toHaveLength(49);
    // Not all 60 are in, so it adds again (none fit) rather than clearing.
    expect(toggleAllVisible(all, list)).toEqual(all);
    const few = orders(3);
    expect(toggleAllVisible(toggleAllVisible(['x'], few), few)).toEqual(['x']);
  });

  it('keeps the order of picking', () => {
    expect(toggleSelected(toggleSelected(['b'], 'a'), 'c')).toEqual(['b', 'a', 'c']);
  });
});

describe('print job', () => {
  const printer = { paperWidth: 58 as const, printMerchantCopy: false };

  it('names the job and the button without a plural for one order', () => {
    expect(printButtonLabel(1, 'receipt', false)).toBe('Print 1 receipt');
    expect(printButtonLabel(0, 'receipt', false)).toBe('Select orders to print');
    expect(printButtonLabel(3, 'packingSlip', true)).toBe('Preparing…');
    expect(printTitle('receipt', undefined, 1)).toBe('Receipt — 1 order');
    const shop = { _id: 't', type: 'receipt', name: 'Till roll', settings: {} } as PrintTemplate;
    expect(printTitle('receipt', shop, 3)).toBe('Till roll — 3 orders');
  });

  it('makes one manifest of all orders, and one sheet per order of other types', () => {
    const three = orders(3);
    const manifest = printDocuments({
      key: 'deliveryManifest',
      orders: three,
      template: undefined,
      seller: null,
      printer,
    });
    expect(manifest).toHaveLength(1);
    for (const o of three) expect(manifest[0]).toContain(String(o.order_number));
    const slips = printDocuments({
      key: 'packingSlip',
      orders: three,
      template: undefined,
      seller: null,
      printer,
    });
    expect(slips).toHaveLength(3);
    expect(slips.join('')).not.toContain('@page{size:');
  });

  it('sizes receipts to the roll and follows each with its merchant copy', () => {
    const two = orders(2);
    const docs = printDocuments({
      key: 'receipt',
      orders: two,
      template: undefined,
      seller: null,
      printer: { paperWidth: 58, printMerchantCopy: true },
    });
    expect(docs).toHaveLength(4);
    expect(docs[0]).toMatch(/^<style>@page\{size:58mm auto;margin:0\}/);
    expect(docs.slice(1).some((d) => d.includes('<style>'))).toBe(false);
    for (const i of [1, 3]) {
      expect(docs[i]).toContain('MERCHANT COPY &mdash; keep for records');
      expect(docs[i]).toContain('data-merchant-copy="true"');
    }
    expect(docs[3]).toContain('1002');
    const html = printJobHtml({ key: 'receipt', orders: two, template: undefined, seller: null, printer });
    expect(html).toContain('<title>Receipt — 2 orders</title>');
  });

  it('sizes a shop manifest on receipt paper to the roll', () => {
    const roll = {
      _id: 't',
      type: 'delivery_manifest',
      name: 'Rider roll',
      settings: { branding: { paper_size: 'receipt' } },
    } as PrintTemplate;
    const [doc] = printDocuments({
      key: 'deliveryManifest',
      orders: orders(2),
      template: roll,
      seller: null,
      printer: { paperWidth: 80, printMerchantCopy: true },
    });
    expect(doc).toMatch(/^<style>@page\{size:80mm auto/);
  });
});
