// Times a cash sale on the till page from "CHARGE" to the success screen with its receipt printed:
// the sheet opening, the offline order queued in the outbox, and the receipt encoded and handed to
// the printer. Runs inside a page that shows the till with products and a configured printer.

function buttonNamed(
  doc: Document,
  test: (name: string) => boolean,
  within?: Element | null,
): HTMLButtonElement | null {
  const root = within ?? doc;
  for (const b of Array.from(root.querySelectorAll('button'))) {
    const name = (b.getAttribute('aria-label') ?? b.textContent ?? '').replace(/\s+/g, ' ').trim();
    if (test(name) && !b.disabled) return b;
  }
  return null;
}

function waitFor<T>(doc: Document, find: () => T | null, timeoutMs = 10_000): Promise<T> {
  const found = find();
  if (found) return Promise.resolve(found);
  return new Promise((resolve, reject) => {
    const observer = new MutationObserver(() => {
      const hit = find();
      if (!hit) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(hit);
    });
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error('the till did not reach the expected screen'));
    }, timeoutMs);
    observer.observe(doc.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
}

const sheetOf = (doc: Document) => doc.querySelector('[role="dialog"].tn-sheet');

async function addToCart(doc: Document, product: string): Promise<void> {
  (await waitFor(doc, () => buttonNamed(doc, (n) => n.startsWith(product)))).click();
  const dialog = await waitFor(doc, () => doc.querySelector('[role="dialog"]'));
  (await waitFor(doc, () => buttonNamed(doc, (n) => n.startsWith('Add'), dialog))).click();
  await waitFor(doc, () => buttonNamed(doc, (n) => n.startsWith('CHARGE')));
}

/** Milliseconds of one sale from the "CHARGE" press until the success screen shows "Printed". */
export async function timeCashSale(doc: Document, product = 'Sugar 1kg'): Promise<number> {
  await addToCart(doc, product);
  const charge = buttonNamed(doc, (n) => n.startsWith('CHARGE'));
  if (!charge) throw new Error('no CHARGE button');
  const start = performance.now();
  charge.click();
  const sheet = await waitFor(doc, () => sheetOf(doc));
  (await waitFor(doc, () => buttonNamed(doc, (n) => n.startsWith('Cash'), sheet))).click();
  (await waitFor(doc, () => buttonNamed(doc, (n) => n === 'Exact', sheet))).click();
  (await waitFor(doc, () => buttonNamed(doc, (n) => n.startsWith('Confirm cash'), sheet))).click();
  await waitFor(doc, () => buttonNamed(doc, (n) => n === 'Printed', sheetOf(doc)));
  const elapsed = performance.now() - start;
  (await waitFor(doc, () => buttonNamed(doc, (n) => n === 'New sale', sheetOf(doc)))).click();
  await waitFor(doc, () => (sheetOf(doc) ? null : true));
  return elapsed;
}

/** Median of `runs` sales after one warm-up sale. */
export async function medianCashSale(doc: Document, runs = 15): Promise<number> {
  await timeCashSale(doc);
  const times: number[] = [];
  for (let i = 0; i < runs; i++) times.push(await timeCashSale(doc));
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}
