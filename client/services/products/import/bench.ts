// Timing of a large import: reading and checking a 1,000-product file, and creating it in a local cloud.
import { productAPI } from '../../api/products';
import { SESSION_KEYS } from '../../api/session';
import { analyseCsvOffThread } from './offThread';
import { planImport } from './plan';
import { runImport } from './run';

const ITEMS = ['Kikoi', 'Kanga', 'Sufuria', 'Jiko', 'Kiondo', 'Shuka', 'Kofia', 'Mkeka'];
const SIZES = ['Small', 'Medium', 'Large'];

/** A catalogue of `products` products, each a product row and two variant rows, with every column. */
export function benchImportCsv(products = 1000, tag = 'Bench'): string {
  const header =
    'Title,Handle,Description,Short Description,Brand Name,Tags,Condition,Status,SKU,Barcode,Barcode Type,' +
    'Option1 Name,Option1 Value,Option2 Name,Option2 Value,Option3 Name,Option3 Value,Price,Compare-at Price,' +
    'Cost Price,Currency,Tax Class,Tax Inclusive,Stock,Low Stock Alert,Weight (grams),Length (cm),Width (cm),' +
    'Height (cm),Shipping Class,Free Shipping,Ships From,Min Order Qty,Max Order Qty,Allow Backorder,' +
    'Return Policy,Product Image URL,Image Position,Image Alt Text,Variant Image URL,SEO Title,SEO Description';
  const lines = [header];
  for (let p = 0; p < products; p++) {
    const item = ITEMS[p % ITEMS.length] ?? 'Item';
    const handle = `${tag.toLowerCase()}-${item.toLowerCase()}-${p}`;
    SIZES.forEach((size, v) => {
      const first = v === 0;
      const title = first ? `${tag} ${item} ${p}` : '';
      const description = first ? `"Handmade ${item.toLowerCase()}, ""best"" seller.\nWashes well."` : '';
      lines.push(
        [
          title,
          handle,
          description,
          first ? `${item} from Nairobi` : '',
          first ? 'Duka Bora' : '',
          first ? '"home, kenya"' : '',
          first ? 'new' : '',
          first ? 'active' : '',
          `${handle}-${size[0]}`,
          `616${String(p * 3 + v).padStart(10, '0')}`,
          'EAN',
          'Size',
          size,
          '',
          '',
          '',
          '',
          String(500 + (p % 50) * 10 + v * 50),
          '',
          '300',
          'KES',
          'standard',
          'TRUE',
          String(5 + v),
          '2',
          '250',
          '30',
          '20',
          '5',
          'standard',
          'no',
          'Nairobi',
          '1',
          '10',
          'false',
          '14_days',
          '',
          '',
          '',
          '',
          first ? `${item} | Duka Bora` : '',
          '',
        ].join(','),
      );
    });
  }
  return lines.join('\n');
}

/** Median time to read, map and check the 3,000-row file in the worker, as the dialog does. */
export async function measureParseValidate(runs = 7): Promise<number> {
  const text = benchImportCsv();
  const times: number[] = [];
  for (let i = 0; i <= runs; i++) {
    const start = performance.now();
    const analysis = await analyseCsvOffThread(text);
    const took = performance.now() - start;
    if (analysis.rows.length !== 3000 || analysis.errors.length > 0)
      throw new Error('the bench file did not read clean');
    if (i > 0) times.push(took);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

/**
 * Median seconds to create the 1,000 products (3,000 variants) through the product API against the
 * bench's local cloud, signed in with the token the runner obtained.
 */
export async function measureImportIntoCloud(cloudUrl: string, token: string, runs = 3): Promise<number> {
  if (!cloudUrl || !token) throw new Error('no local cloud for this figure');
  const host = globalThis as { __TENDORA_TEST_SERVICE_HOST__?: string };
  host.__TENDORA_TEST_SERVICE_HOST__ = cloudUrl;
  localStorage.setItem(SESSION_KEYS.token, token);
  try {
    const times: number[] = [];
    for (let i = 0; i < runs; i++) {
      const { headers, rows, mapping, errors } = await analyseCsvOffThread(benchImportCsv(1000, `Bench${i}`));
      const plan = planImport(rows, headers, mapping, errors);
      const start = performance.now();
      const result = await runImport(rows, headers, mapping, plan, {
        create: (payload) => productAPI.create({ ...payload }),
      });
      times.push((performance.now() - start) / 1000);
      if (result.success !== 1000)
        throw new Error(`only ${result.success} of 1000 created: ${result.errors[0] ?? ''}`);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)] ?? 0;
  } finally {
    localStorage.removeItem(SESSION_KEYS.token);
    delete host.__TENDORA_TEST_SERVICE_HOST__;
  }
}
