// Figures of the rendered till in a real page, with 10,000 products in the local table: a tap on a
// product card (and the add dialog's confirm) until the cart shows the line, and a keyboard-wedge
// scan until the cart shows it. The till runs offline here, as at a counter whose network is down,
// so the figures take no service round trip.
import { createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { MemoryRouter } from 'react-router-dom';
import PointOfSaleScreen from '../app/(app)/pos/index';
import { useCartStore } from '../stores/till';
import type { Product } from '../services/records';
import {
  createMemoryBackend,
  getTableStore,
  hydrateAll,
  setForcedOffline,
  setStorageBackend,
} from '../services/sync';

export const BENCH_PRODUCT_COUNT = 10_000;

export function tillBenchProducts(count = BENCH_PRODUCT_COUNT): Product[] {
  return Array.from({ length: count }, (_, i) => ({
    _id: (0x100000 + i).toString(16).padStart(24, '0'),
    title: `Item ${String(i).padStart(5, '0')}`,
    price: 20 + (i % 400),
    stock: i % 17 === 0 ? 3 : 100,
    sku: `SKU-${i}`,
    barcode: `${6_000_000_000_000 + i}`,
    status: 'active',
    updated_at: '2025-01-01T00:00:00.000Z',
  }));
}

interface MountedTill {
  root: Root;
  host: HTMLElement;
  products: Product[];
}

let mounted: Promise<MountedTill> | null = null;

/** Resolves once `found` returns an element, checked after every change of the document. */
function whenShown(found: () => Element | null | undefined, timeoutMs = 5_000): Promise<Element> {
  return new Promise((resolve, reject) => {
    const hit = found();
    if (hit) return resolve(hit);
    const observer = new MutationObserver(() => {
      const el = found();
      if (!el) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(el);
    });
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error('the till did not show it in time'));
    }, timeoutMs);
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

const cartLine = (title: string) => () =>
  [...document.querySelectorAll('.pos-line-title')].find((el) => el.textContent === title);

/** Mounts the till once in this page over a local products table of `count` rows. */
export function mountBenchTill(count = BENCH_PRODUCT_COUNT): Promise<MountedTill> {
  mounted ??= (async () => {
    setStorageBackend(createMemoryBackend());
    setForcedOffline(true);
    await hydrateAll();
    const products = tillBenchProducts(count);
    getTableStore('products').applyRows(products);
    const host = document.createElement('div');
    document.body.appendChild(host);
    const root = createRoot(host);
    root.render(createElement(MemoryRouter, { initialEntries: ['/pos'] }, createElement(PointOfSaleScreen)));
    await whenShown(() => document.querySelector('.pos-card'), 15_000);
    return { root, host, products };
  })();
  return mounted;
}

export async function unmountBenchTill(): Promise<void> {
  if (!mounted) return;
  const { root, host } = await mounted;
  root.unmount();
  host.remove();
  mounted = null;
  setForcedOffline(false);
}

async function emptyCart(): Promise<void> {
  useCartStore.getState().dispatch({ type: 'reset' });
  await new Promise((r) => setTimeout(r, 0));
}

function median(times: number[]): number {
  const sorted = [...times].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? 0;
}

/** Milliseconds (median) from a tap on a product card, through "Add", to the cart showing the line. */
export async function measureTapToCart(runs = 15): Promise<number> {
  const { products } = await mountBenchTill();
  const times: number[] = [];
  for (let i = 0; i <= runs; i++) {
    await emptyCart();
    const title = products[i]?.title ?? '';
    const card = [...document.querySelectorAll<HTMLButtonElement>('.pos-card')].find(
      (c) => c.querySelector('.pos-card-title')?.textContent === title,
    );
    if (!card) throw new Error(`no card for ${title}`);
    const start = performance.now();
    card.click();
    const confirm = (await whenShown(() =>
      [...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((b) =>
        b.textContent?.startsWith('Add'),
      ),
    )) as HTMLButtonElement;
    confirm.click();
    const line = await whenShown(cartLine(title));
    line.getBoundingClientRect();
    // The first run warms the dialog and the cart panel up.
    if (i > 0) times.push(performance.now() - start);
    await whenShown(() => (document.querySelector('[role="dialog"]') ? null : document.body));
  }
  return median(times);
}

/** Milliseconds (median) from the first key of a wedge scan to the cart showing the scanned line. */
export async function measureScanToCart(runs = 15): Promise<number> {
  const { products } = await mountBenchTill();
  const times: number[] = [];
  for (let i = 0; i <= runs; i++) {
    await emptyCart();
    // Products far down the table, so the lookup walks most of it.
    const product = products[products.length - 1 - i];
    if (!product) break;
    const start = performance.now();
    for (const key of `${product.barcode ?? ''}`) window.dispatchEvent(new KeyboardEvent('keydown', { key }));
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    const line = await whenShown(cartLine(product.title ?? ''));
    line.getBoundingClientRect();
    if (i > 0) times.push(performance.now() - start);
  }
  return median(times);
}
