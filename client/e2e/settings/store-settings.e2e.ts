// The store's own settings against a private local cloud with the demo shop: the name and currency
// reaching the shell and the till, the fee switch reaching the till's M-Pesa amount without a reload,
// an M-Pesa till payout set behind the password, and the verification wizard with photos.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { repoRoot } from '../fixtures/cloud';
import { startCustomersRig, type CustomersRig } from '../customers/helpers';

const SHOTS = process.env.TENDORA_SHOTS_DIR ?? path.join(repoRoot, 'build/shots/settings');

let rig: CustomersRig;
let page: Page;

async function shot(name: string): Promise<void> {
  mkdirSync(SHOTS, { recursive: true });
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`), fullPage: true });
}

/** Moves inside the running app, as a link would: the session in memory is what the next screen reads. */
async function inApp(to: string): Promise<void> {
  await page.evaluate((url) => {
    window.history.pushState({}, '', url);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, to);
}

async function chargeSugar(): Promise<ReturnType<Page['getByRole']>> {
  const tile = page.getByRole('button', { name: 'Sugar 1kg' }).first();
  await tile.waitFor({ timeout: 20_000 });
  await tile.click();
  await page.getByRole('dialog').getByRole('button', { name: /^Add/ }).click();
  await page.getByRole('button', { name: /^CHARGE/ }).click();
  const sheet = page.getByRole('dialog', { name: 'Take payment' });
  await sheet.waitFor();
  return sheet;
}

const shillings = (text: string) => Number(/Ksh ([\d,]+)/.exec(text)?.[1]?.replace(/,/g, '') ?? NaN);

beforeAll(async () => {
  rig = await startCustomersRig();
  page = (await rig.open(rig.owner)).page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe('store settings against the local cloud', () => {
  it('renames the store and changes its currency; the shell and the till follow', async () => {
    await page.goto(`${rig.cloud.url}/settings/general`);
    await page
      .getByRole('main')
      .getByRole('button', { name: /^Mama Njeri Duka/ })
      .click();
    const dialog = page.getByRole('dialog', { name: 'Edit business details' });
    await dialog.getByLabel('Store name').fill('Njeri Superstore');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => dialog.count()).toBe(0);
    const menu = page.getByRole('navigation', { name: 'Settings' });
    await expect.poll(() => menu.getByText('Njeri Superstore').count()).toBeGreaterThan(0);

    await page.getByRole('button', { name: /^Store currency.*KES \(KSh\)/ }).click();
    await page
      .getByRole('dialog', { name: 'Store currency' })
      .getByRole('button', { name: 'USD ($)' })
      .click();
    const ask = page.getByRole('alertdialog', { name: 'Change store currency?' });
    await ask.getByText(/re-labelled from KES \(KSh\) to USD \(\$\)/).waitFor();
    await ask.getByRole('button', { name: 'Change currency' }).click();
    await page.getByRole('button', { name: /^Store currency.*USD \(\$\)/ }).waitFor();
    await shot('general-1280');

    const seller = (await rig.api('GET', '/sellers/me')).body as { store_name: string; currency: string };
    expect(seller).toMatchObject({ store_name: 'Njeri Superstore', currency: 'USD' });

    // A cash sale at the till is recorded in the store's new currency.
    await inApp('/pos');
    const sheet = await chargeSugar();
    const recorded = page.waitForResponse((r) => /\/sync\/push|\/pos\/sale/.test(r.url()), {
      timeout: 20_000,
    });
    await sheet.getByRole('button', { name: /^Cash/ }).click();
    await sheet.getByRole('button', { name: 'Exact', exact: true }).click();
    await sheet.getByRole('button', { name: /^Confirm cash · Ksh/ }).click();
    await sheet.getByRole('region', { name: 'Sale complete' }).waitFor({ timeout: 15_000 });
    await recorded;
    await expect
      .poll(async () => {
        const { body } = await rig.api('GET', '/orders?limit=1');
        return (body as { orders: { currency?: string }[] }).orders[0]?.currency;
      })
      .toBe('USD');
    await page.keyboard.press('Escape');
    await rig.api('PUT', '/sellers/me', { currency: 'KES' });
  });

  it('passes fees to the buyer, or not, and the till charges accordingly without a reload', async () => {
    await page.goto(`${rig.cloud.url}/pos`);
    let sheet = await chargeSugar();
    const withFee = await sheet.getByRole('button', { name: /^M-Pesa/ }).innerText();
    const sale = shillings(await sheet.getByRole('button', { name: /^Cash/ }).innerText());
    expect(shillings(withFee)).toBe(sale + Math.round(sale * 0.015));
    await page.keyboard.press('Escape');

    await inApp('/settings/payments');
    await page.getByText('Local card').waitFor();
    expect(await page.getByRole('listitem').filter({ hasText: 'Local card' }).innerText()).toContain('2.9%');
    const fees = page.getByRole('switch', { name: 'Pass transaction fees to buyer' });
    await fees.click();
    await page.getByText(/^Buyers see clean prices/).waitFor();
    await expect
      .poll(
        async () =>
          ((await rig.api('GET', '/sellers/me')).body as { pass_fees_to_buyer: boolean }).pass_fees_to_buyer,
      )
      .toBe(false);
    await shot('payments-1280');

    await inApp('/pos');
    sheet = await chargeSugar();
    const cash = shillings(await sheet.getByRole('button', { name: /^Cash/ }).innerText());
    await expect
      .poll(async () => shillings(await sheet.getByRole('button', { name: /^M-Pesa/ }).innerText()))
      .toBe(cash);
    await page.keyboard.press('Escape');
    await rig.api('PUT', '/sellers/me/payout-settings', { pass_fees_to_buyer: true });
  });

  it('sets an M-Pesa till payout only behind the account password', async () => {
    await page.goto(`${rig.cloud.url}/settings/payments/payout`);
    const unlock = page.getByRole('dialog', { name: 'Enter your password' });
    const password = unlock.getByLabel('Password', { exact: true });
    expect(await password.getAttribute('type')).toBe('password');
    await unlock.getByRole('button', { name: 'Continue' }).click();
    await unlock.getByText('Enter your password.').waitFor();
    await password.fill('not-the-password');
    await unlock.getByRole('button', { name: 'Continue' }).click();
    await page
      .getByRole('dialog', { name: 'Enter your password' })
      .getByText('The password is incorrect')
      .waitFor();
    await page
      .getByRole('dialog', { name: 'Enter your password' })
      .getByLabel('Password', { exact: true })
      .fill(rig.cloud.owner?.password ?? '');
    await page
      .getByRole('dialog', { name: 'Enter your password' })
      .getByRole('button', { name: 'Continue' })
      .click();

    await page.getByRole('radio', { name: 'M-Pesa' }).click();
    await page.getByRole('radio', { name: 'Till Number' }).click();
    await page.getByRole('textbox', { name: 'Till number' }).fill('1234');
    await page.getByRole('button', { name: 'Save payout method' }).click();
    await page.getByText('Enter a valid till number (5–8 digits).').waitFor();
    await page.getByRole('textbox', { name: 'Till number' }).fill('5123456');
    await page.getByText('Instant payouts unavailable').waitFor();
    await shot('payout-till-1280');
    const saved = page.waitForResponse(
      (r) => r.url().endsWith('/payout-settings') && r.request().method() === 'PUT',
    );
    await page.getByRole('button', { name: 'Save payout method' }).click();
    const sent = (await saved).request().postDataJSON() as Record<string, unknown>;
    expect(sent).toMatchObject({ payout_method: 'mpesa', mpesa_type: 'till', mpesa_phone: '5123456' });
    await expect.poll(() => new URL(page.url()).pathname).toBe('/settings/payments');
    await page.getByText(/Till Number · •+ 3456/).waitFor();

    const stored = (await rig.api('GET', '/sellers/me/payout-settings')).body as Record<string, unknown>;
    expect(stored).toMatchObject({ payout_method: 'mpesa', mpesa_type: 'till', mpesa_phone: '5123456' });
    const storage = await page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }));
    expect(storage).not.toContain(rig.cloud.owner?.password ?? '');
  });

  it('runs the verification wizard with photos and submits only the chosen ID’s', async () => {
    const jpeg = Buffer.from(
      '/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AKp//2Q==',
      'base64',
    );
    await page.goto(`${rig.cloud.url}/settings/verification`);
    await page.getByText('Not verified').waitFor();
    await page.getByRole('button', { name: 'Start verification' }).click();
    await page.getByRole('button', { name: "Let's go" }).click();
    await page.getByRole('radio', { name: /Individual/ }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('radio', { name: /National ID/ }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('National ID number').fill('12345678');
    await page.getByLabel('KRA PIN (optional for individuals)').fill('a012345678z');
    await page.getByRole('button', { name: 'Continue' }).click();

    const pick = async (slot: RegExp) => {
      const chooser = page.waitForEvent('filechooser');
      await page.getByRole('button', { name: slot }).click();
      await (await chooser).setFiles({ name: 'photo.jpg', mimeType: 'image/jpeg', buffer: jpeg });
      await page
        .getByRole('button', { name: new RegExp(`${slot.source.replace('^', '')}.*Uploaded`) })
        .waitFor();
    };
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByText('Add a photo of the front of your ID.').waitFor();
    await pick(/^ID front/);
    await pick(/^ID back/);
    await shot('verification-photos-1280');
    // Back to a passport: the back photo stays behind.
    for (let i = 0; i < 2; i += 1) await page.getByRole('button', { name: '‹ Back' }).click();
    await page.getByRole('radio', { name: /Passport/ }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Passport number').fill('AK0123456');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByText('1 uploaded').waitFor();
    const submitted = page.waitForResponse((r) => r.url().endsWith('/kyc/submit'));
    await page.getByRole('button', { name: 'Submit for review' }).click();
    const body = (await submitted).request().postDataJSON() as { id_docs: unknown[]; kra_pin: string };
    expect(body.id_docs).toHaveLength(1);
    expect(body.kra_pin).toBe('A012345678Z');
    await page.getByText("Verification submitted! We'll notify you within 2 business days.").waitFor();
    await page.getByText('Under review').waitFor();
    await page.getByText('••••3456').waitFor();
    await shot('verification-submitted-1280');
  });
});
