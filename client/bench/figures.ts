import { timeEncodeReceipt, timeRenderInvoice } from '../services/printer/bench';
import { measureListFilterSort } from '../services/products/bench';
import { measureImportIntoCloud, measureParseValidate } from '../services/products/import/bench';
import { measureFrameDecode } from '../services/scanner/bench';
import { measureScanToCart, measureTapToCart, unmountBenchTill } from './till';
import type { Figure } from './figure';

// Every client figure, in the order `make bench` prints them. Areas add theirs here.
export const figures: Figure[] = [
  {
    name: 'camera frame decode (1280 x 720)',
    unit: 'ms',
    target: 'at most 30 ms',
    measure: () => measureFrameDecode(),
  },
  {
    name: 'encode a 40-line receipt',
    unit: 'ms',
    target: 'at most 1 ms',
    measure: async () => timeEncodeReceipt(),
  },
  {
    name: 'render a 100-line invoice',
    unit: 'ms',
    target: 'at most 20 ms',
    measure: async () => timeRenderInvoice(),
  },
  {
    name: 'product list filter and sort (10,000 products), per keystroke',
    unit: 'ms',
    target: 'at most 8 ms',
    measure: async () => measureListFilterSort(),
  },
  {
    name: 'till: tap on a product to the cart showing it (10,000 products)',
    unit: 'ms',
    target: 'at most 50 ms',
    measure: () => measureTapToCart(),
  },
  {
    name: 'till: wedge scan to the cart (10,000 products)',
    unit: 'ms',
    target: 'at most 50 ms',
    measure: async () => {
      try {
        return await measureScanToCart();
      } finally {
        await unmountBenchTill();
      }
    },
  },
  {
    name: 'product import: read and check a 1,000-product file (3,000 rows)',
    unit: 'ms',
    target: 'at most 300 ms',
    limit: 300,
    measure: () => measureParseValidate(),
  },
  {
    name: 'product import: create 1,000 products (3,000 variants) in the local cloud',
    unit: 's',
    target: 'at most 60 s',
    limit: 60,
    measure: (ctx) => measureImportIntoCloud(ctx.cloudUrl, ctx.token),
  },
];
