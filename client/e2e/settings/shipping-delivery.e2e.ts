// Shipping and delivery against a private local cloud: distance pricing set in its dialog with the live
// preview, saved through the unsaved-changes bar; pickup turned off for a branch and on again, each saved
// at once; and a refused pickup change put back with its error.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { startCustomersRig, type CustomersRig } from '../customers/helpers';
import { look } from '../orders/helpers';

interface Branch {
  _id: string;
  name: string;
  pickup_enabled?: boolean;
  pickup_ready_time?: string;
}

let rig: CustomersRig;
let page: Page;

async function branches(): Promise<Branch[]> {
  const reply = await rig.api('GET', '/sellers/me/locations');
  return (reply.body as { locations: Branch[] }).locations;
}

beforeAll(async () => {
  rig = await startCustomersRig();
  page = (await rig.open(rig.owner)).page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe('shipping and delivery', () => {
  it('sets a distance fee, sees its preview and saves it with the bar', async () => {
    await page.goto(`${rig.cloud.url}/settings/shipping`);
    await page.getByRole('switch', { name: 'Enable distance pricing' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Distance pricing' }).isVisible()).toBe(true);
    expect(await page.getByText('Example: 3 km costs KES 190 · 10 km costs KES 400').isVisible()).toBe(true);

    await page.getByLabel('Base fee').fill('0');
    await page.getByLabel('Rate per kilometer').fill('24');
    await page.getByLabel('Minimum fee').fill('');
    await page.getByLabel('Round fee to nearest').fill('50');
    await expect
      .poll(() => page.getByText('Example: 3 km costs KES 100 · 10 km costs KES 250').isVisible())
      .toBe(true);
    await look(page, 'shipping-distance');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => page.getByText('KES 0 + KES 24/km').isVisible()).toBe(true);

    await page
      .locator('.st-view')
      .getByRole('region', { name: 'Unsaved changes' })
      .getByRole('button', { name: 'Save' })
      .click();
    await expect
      .poll(async () => {
        const seller = (await rig.api('GET', '/sellers/me')).body as {
          shipping?: { distance_rates?: { enabled?: boolean; per_km?: number; round_to?: number } };
        };
        return seller.shipping?.distance_rates;
      })
      .toMatchObject({ enabled: true, per_km: 24, round_to: 50 });
    await expect
      .poll(() => page.locator('.st-view').getByRole('region', { name: 'Unsaved changes' }).count())
      .toBe(0);
    await look(page, 'shipping-saved');
  });

  it('turns pickup off for a branch and on again, saved at once', async () => {
    await page.goto(`${rig.cloud.url}/settings/shipping`);
    const westlands = page.getByRole('switch', { name: 'Pickup at Westlands' });
    await expect.poll(() => westlands.isVisible()).toBe(true);

    await westlands.click();
    await expect.poll(() => page.getByRole('heading', { name: 'Westlands' }).isVisible()).toBe(true);
    await page.getByRole('radio', { name: 'Usually ready in 1 hour' }).click();
    await page.getByLabel('Pickup instructions').fill('Ask at the side counter');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await expect.poll(() => page.getByText('Ready in 1 hour').isVisible()).toBe(true);
    await expect
      .poll(async () => (await branches()).find((b) => b.name === 'Westlands'))
      .toMatchObject({ pickup_enabled: true, pickup_ready_time: '1_hour' });

    await westlands.click();
    await expect
      .poll(async () => (await branches()).find((b) => b.name === 'Westlands')?.pickup_enabled)
      .toBe(false);
    expect(await page.getByText('Ready in 1 hour').count()).toBe(0);
    expect(
      await page
        .locator('.st-view')
        .getByRole('region', { name: 'Unsaved changes' })
        .getByRole('button')
        .count(),
    ).toBe(0);

    await westlands.click();
    await expect.poll(() => page.getByRole('heading', { name: 'Westlands' }).isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Cancel' }).click();
    await expect
      .poll(async () => (await branches()).find((b) => b.name === 'Westlands'))
      .toMatchObject({ pickup_enabled: true, pickup_ready_time: '1_hour' });
    await look(page, 'shipping-pickup');

    // The service refuses the change: the switch goes back and the screen says which branch.
    await page.route('**/api/v1/sellers/me/locations/*', (route) =>
      route.request().method() === 'PUT'
        ? route.fulfill({ status: 500, contentType: 'application/json', body: '{}' })
        : route.continue(),
    );
    await westlands.click();
    await expect.poll(() => page.getByText('Failed to update pickup for Westlands').isVisible()).toBe(true);
    expect(await westlands.getAttribute('aria-checked')).toBe('true');
    await page.unroute('**/api/v1/sellers/me/locations/*');
  });
});
