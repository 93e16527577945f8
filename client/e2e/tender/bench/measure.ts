import { afterAll, beforeAll, it } from 'vitest';
import { openTill, startTenderRig, type TenderRig } from '../helpers';

let rig: TenderRig;
beforeAll(async () => {
  rig = await startTenderRig();
}, 90_000);
afterAll(async () => {
  await rig?.close();
});

it('times a cash sale from CHARGE to the success screen', async () => {
  const before = rig.printer.jobs.length;
  const { page } = await rig.open({
    host: true,
    printer: {
      enabled: true,
      transport: 'lan',
      host: '127.0.0.1',
      port: rig.printer.port,
      autoPrintOnSale: true,
      openDrawerOnCash: true,
    },
  });
  await openTill(page, rig.cloud.url);
  const ms = await page.evaluate(() => {
    const bench = window.tendoraBench;
    if (!bench) throw new Error('the harness has no bench');
    return bench.medianCashSale(document, 15);
  });
  if (rig.printer.jobs.length - before < 16) throw new Error('not every sale reached the printer');
  console.log(
    `cash sale from CHARGE to success screen, queued and printed to a loopback printer: ${ms.toFixed(1)} ms   (target: at most 150 ms)`,
  );
});
