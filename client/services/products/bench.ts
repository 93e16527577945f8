// Timing of the products tab's search and sort over a large local catalogue, one keystroke at a time.
import type { Product } from '../records';
import { displayedProducts, type SortState } from './list';

const WORDS = [
  'Unga',
  'Sukari',
  'Maziwa',
  'Chai',
  'Sabuni',
  'Mchele',
  'Kahawa',
  'Mafuta',
  'Blue',
  'Shirt',
  'Kikoi',
];
const BRANDS = ['Pembe', 'Brookside', 'Ketepa', 'Menengai', 'Kabras', 'Duka Bora'];

/** `count` products with varied titles, brands, categories, prices, stock and dates. */
export function benchProducts(count = 10_000): Product[] {
  return Array.from({ length: count }, (_, i) => ({
    _id: i.toString(16).padStart(24, '0'),
    title: `${WORDS[i % WORDS.length] ?? ''} ${WORDS[(i * 7) % WORDS.length] ?? ''} ${i}`,
    brand_name: BRANDS[i % BRANDS.length] ?? '',
    category_id: `cat${i % 9}`,
    price: 50 + ((i * 37) % 5000) / 4,
    stock: i % 13 === 0 ? 0 : (i * 11) % 200,
    status: i % 5 === 0 ? 'draft' : 'active',
    currency: 'KES',
    created_at: new Date(Date.UTC(2025, 0, 1) + i * 60_000).toISOString(),
  }));
}

/** Milliseconds per keystroke (median) of searching and sorting `count` products while a query is typed. */
export function measureListFilterSort(count = 10_000, query = 'blue shirt', rounds = 5): number {
  const rows = benchProducts(count);
  const names = new Map(Array.from({ length: 9 }, (_, i) => [`cat${i}`, `Category ${i}`] as const));
  const sorts: SortState[] = [
    { field: 'date', direction: 'desc' },
    { field: 'title', direction: 'asc' },
  ];
  const times: number[] = [];
  displayedProducts(rows, query.slice(0, 1), sorts[0] ?? { field: 'date', direction: 'desc' }, names);
  for (let round = 0; round < rounds; round++) {
    const sort = sorts[round % sorts.length] ?? { field: 'date', direction: 'desc' };
    for (let end = 1; end <= query.length; end++) {
      const start = performance.now();
      displayedProducts(rows, query.slice(0, end), sort, names);
      times.push(performance.now() - start);
    }
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}
