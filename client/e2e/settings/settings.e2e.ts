// The settings frame and its team, branch and account screens against a private local cloud: a staff
// member invited from the Users screen and accepted in a second browser, whose narrowed keys hide
// and refuse settings and whose removal ends their session; a branch added from the address search
// and made the default; a password change.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { outboxCode, paste, uniqueEmail } from '../auth/helpers';
import { startCustomersRig, type CustomersRig } from '../customers/helpers';

interface OutboxRow {
  recipient: string;
  purpose: string;
  message: string;
}

let rig: CustomersRig;
let owner: Page;

beforeAll(async () => {
  rig = await startCustomersRig();
  owner = (await rig.open(rig.owner)).page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

/** The invitation link the local cloud "sent" to an address. */
async function invitationLink(email: string): Promise<string> {
  let link = '';
  await expect
    .poll(async () => {
      const rows = (await (await fetch(`${rig.cloud.url}/dev/outbox`)).json()) as OutboxRow[];
      const row = rows.filter((r) => r.recipient === email && r.purpose === 'invitation').at(-1);
      link = /(https?:\/\/\S+\/invite\/\S+)/.exec(row?.message ?? '')?.[1] ?? '';
      return link !== '';
    })
    .toBe(true);
  return link;
}

async function menuEntries(page: Page): Promise<string[]> {
  return page
    .getByRole('navigation', { name: 'Settings' })
    .getByRole('list')
    .getByRole('link')
    .allInnerTexts();
}

describe('settings against the local cloud', () => {
  let staff: TestBrowser;
  const email = uniqueEmail('till');

  it('invites a staff member who accepts the link in a second browser', async () => {
    await owner.goto(`${rig.cloud.url}/settings/users`);
    await owner.getByRole('button', { name: 'Invite staff' }).click();
    await owner.getByLabel('Email address').fill(`  ${email.toUpperCase()} `);
    await owner.getByRole('button', { name: 'Send invite' }).click();
    await expect.poll(() => owner.getByRole('heading', { name: 'Invitation sent' }).isVisible()).toBe(true);
    await owner.getByRole('button', { name: 'Done' }).click();
    await expect.poll(() => owner.getByText('Pending invitations').isVisible()).toBe(true);
    expect(await owner.getByText(email).isVisible()).toBe(true);

    const link = await invitationLink(email);
    staff = await openBrowser({ serviceHost: rig.cloud.url });
    const page = staff.page;
    await page.goto(link);
    await page.getByRole('button', { name: 'Send verification code' }).click();
    const code = await outboxCode(rig.cloud.url, email, 'verify_email');
    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await paste(page, code);
    await page.getByLabel('First name').fill('Akinyi');
    await page.getByLabel('Last name').fill('Otieno');
    await page.getByLabel('Password', { exact: true }).fill('Akinyi2025!');
    await page.getByLabel('Confirm password').fill('Akinyi2025!');
    await page.getByRole('button', { name: 'Create account' }).click();
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/');
  });

  it('lists and opens only the settings the staff keys allow, and refuses a typed path', async () => {
    const page = staff.page;
    await page.goto(`${rig.cloud.url}/settings`);
    await expect.poll(() => new URL(page.url()).pathname).toBe('/settings/customers');
    expect(await menuEntries(page)).toEqual(['Customers', 'My Account']);
    await page.goto(`${rig.cloud.url}/settings/users`);
    await expect
      .poll(() => page.getByText(/You don't have permission to open this page/).isVisible())
      .toBe(true);
    expect(await page.getByRole('heading', { name: 'Staff members' }).count()).toBe(0);

    // The owner narrows the keys: customers go, and the menu and the path follow at once.
    await owner.goto(`${rig.cloud.url}/settings/users`);
    await owner.getByRole('button', { name: /Akinyi Otieno/ }).click();
    await owner.getByRole('checkbox', { name: 'View customers' }).click();
    await owner.getByRole('button', { name: 'Save' }).click();
    await expect
      .poll(() => owner.getByRole('button', { name: /Akinyi Otieno.*Custom/ }).isVisible())
      .toBe(true);

    await page.goto(`${rig.cloud.url}/settings`);
    await expect.poll(() => new URL(page.url()).pathname).toBe('/settings/myaccount');
    await expect.poll(() => menuEntries(page)).toEqual(['My Account']);
    await page.goto(`${rig.cloud.url}/settings/customers`);
    await expect
      .poll(() => page.getByText(/You don't have permission to open this page/).isVisible())
      .toBe(true);
  });

  it('ends the session of a removed staff member', async () => {
    await owner.getByRole('button', { name: /Akinyi Otieno/ }).click();
    await owner.getByRole('button', { name: 'Remove from store' }).click();
    await owner.getByRole('button', { name: 'Remove', exact: true }).click();
    await expect.poll(() => owner.getByRole('button', { name: /Akinyi Otieno/ }).count()).toBe(0);

    const page = staff.page;
    await page.goto(`${rig.cloud.url}/settings/myaccount`);
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/login');
    await staff.close();
  });

  it('adds a branch from the address search and makes it the default', async () => {
    await owner.goto(`${rig.cloud.url}/settings/locations`);
    await owner.getByRole('button', { name: '+ Add location' }).click();
    const dialog = owner.getByRole('dialog', { name: 'Add location' });
    await dialog.getByLabel('Location name').fill('Kisumu shop');
    await dialog.getByLabel('Address').pressSequentially('Milim');
    await dialog.getByRole('button', { name: /^Milimani/ }).click();
    await expect.poll(() => dialog.getByText('Pin set').isVisible()).toBe(true);
    await dialog.getByRole('switch', { name: 'Set as default location' }).click();
    await dialog.getByRole('button', { name: 'Add location' }).click();
    await expect
      .poll(() => owner.getByRole('button', { name: /Kisumu shop.*Default/ }).isVisible())
      .toBe(true);

    const { body } = await rig.api('GET', '/sellers/me/locations');
    const list = (body as { locations: { name: string; default?: boolean; latitude?: number }[] }).locations;
    expect(list.filter((l) => l.default).map((l) => l.name)).toEqual(['Kisumu shop']);
    expect(list.find((l) => l.name === 'Kisumu shop')?.latitude).toBeCloseTo(-0.1, 1);
  });

  it('changes the password only once the new one is strong enough', async () => {
    await owner.goto(`${rig.cloud.url}/settings/myaccount`);
    await owner.getByRole('button', { name: 'Change password' }).click();
    const dialog = owner.getByRole('dialog', { name: 'Change password' });
    const current = dialog.getByLabel('Current password');
    expect(await current.getAttribute('type')).toBe('password');
    await current.fill(rig.cloud.owner?.password ?? '');
    await dialog.getByLabel('New password', { exact: true }).fill('shortpw');
    await dialog.getByLabel('Confirm new password').fill('shortpw');
    await dialog.getByRole('button', { name: 'Update password' }).click();
    await expect
      .poll(() => dialog.getByText('New password must be at least 8 characters.').isVisible())
      .toBe(true);
    await dialog.getByLabel('New password', { exact: true }).fill('Duka#2026x');
    await dialog.getByLabel('Confirm new password').fill('Duka#2026x');
    await dialog.getByRole('button', { name: 'Update password' }).click();
    await expect.poll(() => owner.getByText('Your password has been changed.').isVisible()).toBe(true);

    const email = rig.cloud.owner?.email ?? '';
    const old = await fetch(`${rig.cloud.url}/api/v1/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email, password: rig.cloud.owner?.password }),
    });
    expect(old.status).toBe(401);
  });
});
