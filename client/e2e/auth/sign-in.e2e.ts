import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';
import {
  inviteStaff,
  outboxCode,
  outboxMark,
  ownerToken,
  paste,
  signOut,
  uniqueEmail,
  verifyLoginPhone,
} from './helpers';

const PASSWORD = 'Duka2025!';

describe('sign-in and account screens against the local cloud', () => {
  let cloud: RunningCloud;
  let tb: TestBrowser;
  let page: Page;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    tb = await openBrowser({ serviceHost: cloud.url });
    page = tb.page;
  });
  beforeEach(async () => {
    // Each journey starts signed out, whatever the one before left behind.
    await page.goto(`${cloud.url}/manifest.json`);
    await page.evaluate(() => localStorage.clear());
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  async function enterPassword(email: string, password: string) {
    await page.goto(`${cloud.url}/login`);
    await page.getByRole('textbox', { name: 'Email' }).fill(email);
    await page.getByRole('button', { name: 'Continue' }).click();
    await expect.poll(() => page.getByText(`Signing in as ${email}`).isVisible()).toBe(true);
    await page.getByLabel('Password', { exact: true }).fill(password);
    await page.getByRole('button', { name: 'Sign In' }).click();
  }

  async function signInWithCode(email: string, password: string) {
    await enterPassword(email, password);
    await expect
      .poll(() => page.getByRole('heading', { name: 'Choose how to receive your code' }).isVisible())
      .toBe(true);
    expect(await page.getByRole('radio', { name: /Email/ }).getAttribute('aria-checked')).toBe('true');
    const mark = await outboxMark(cloud.url);
    await page.getByRole('button', { name: 'Send code' }).click();
    await expect
      .poll(() => page.getByRole('heading', { name: 'Enter your login code' }).isVisible())
      .toBe(true);
    expect(await page.getByRole('button', { name: /^Resend code in \d+s$/ }).isDisabled()).toBe(true);
    const code = await outboxCode(cloud.url, email, 'login', mark);
    // A whole code pasted into the first box fills every box and verifies at once.
    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await paste(page, code);
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/');
    await expect.poll(() => page.evaluate(() => localStorage.getItem('auth_token'))).toBeTruthy();
  }

  it('registers a new shop with its e-mail code, then signs out and back in with the two-step code', async () => {
    const email = uniqueEmail('owner');
    await page.goto(`${cloud.url}/register`);
    await page.getByRole('textbox', { name: 'Email' }).fill(email);
    await page.getByRole('button', { name: 'Continue' }).click();
    await expect.poll(() => page.getByText(`We sent a code to ${email}`).isVisible()).toBe(true);

    // Digits typed one by one move from box to box; the sixth verifies.
    const code = await outboxCode(cloud.url, email, 'verify_email');
    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await page.keyboard.type(code, { delay: 20 });
    await expect
      .poll(() => page.getByRole('heading', { name: 'Tell us about yourself' }).isVisible())
      .toBe(true);

    await page.getByRole('button', { name: 'Continue' }).click();
    expect(await page.getByText('First name is required').isVisible()).toBe(true);
    await page.getByLabel('First name').fill('Amina');
    await page.getByLabel('Last name').fill('Otieno');
    await page.getByRole('button', { name: 'Continue' }).click();

    await page.getByRole('radio', { name: 'Fashion & Apparel' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    expect(await page.getByText('Select at least one channel').isVisible()).toBe(true);
    await page.getByRole('checkbox', { name: 'In person' }).click();
    await page.getByRole('checkbox', { name: 'Online store' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('radio', { name: "I'm already selling" }).click();
    await page.getByRole('button', { name: 'Continue' }).click();

    await page.getByLabel('Store name').fill('Amina Styles');
    await page.getByRole('combobox', { name: 'Country' }).fill('KEN');
    expect(await page.getByRole('option').allTextContents()).toEqual(['Kenya']);
    await page.getByRole('option', { name: 'Kenya' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();

    await page.getByLabel('Password', { exact: true }).fill('Duka20255');
    await page.getByLabel('Confirm password').fill('Duka20255');
    await page.getByRole('button', { name: 'Create store' }).click();
    expect(await page.getByText('Must include a special character').isVisible()).toBe(true);
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await page.getByLabel('Confirm password').fill(PASSWORD);
    await page.getByLabel('M-Pesa phone (optional)').fill('0712 345 678');
    await page.getByRole('button', { name: 'Create store' }).click();

    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/online-store/themes');
    const seller = await page.evaluate(
      () => JSON.parse(localStorage.getItem('seller_data') ?? '{}') as Record<string, unknown>,
    );
    expect(seller).toMatchObject({ store_name: 'Amina Styles', country: 'Kenya', category: 'fashion' });
    expect(seller.sales_channels).toEqual(['online', 'inperson']);
    const token = await page.evaluate(() => localStorage.getItem('auth_token'));
    const payout = await fetch(`${cloud.url}/api/v1/sellers/me/payout-settings`, {
      headers: { Authorization: `Bearer ${token ?? ''}` },
    });
    expect(await payout.json()).toMatchObject({ payout_method: 'mpesa', mpesa_phone: '254712345678' });

    await signOut(page);
    await signInWithCode(email, PASSWORD);
    await signOut(page);
  });

  it('stops a registration whose e-mail is already registered', async () => {
    // The demo owner's address cannot start a new shop: the service refuses it and no session opens.
    const email = cloud.owner?.email ?? '';
    await page.goto(`${cloud.url}/register`);
    await page.getByRole('textbox', { name: 'Email' }).fill(email);
    await page.getByRole('button', { name: 'Continue' }).click();
    const code = await outboxCode(cloud.url, email, 'verify_email');
    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await paste(page, code);
    await page.getByLabel('First name').fill('Demo');
    await page.getByLabel('Last name').fill('Owner');
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('radio', { name: 'Other' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('checkbox', { name: 'Marketplace' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByRole('radio', { name: "I'm switching platforms" }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Store name').fill('Second shop');
    await page.getByRole('combobox', { name: 'Country' }).fill('uganda');
    await page.getByRole('option', { name: 'Uganda' }).click();
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
    await page.getByLabel('Confirm password').fill(PASSWORD);
    await page.getByRole('button', { name: 'Create store' }).click();
    await expect
      .poll(() =>
        page
          .getByText('This email is already registered. Please log in with a verification code instead.')
          .isVisible(),
      )
      .toBe(true);
    expect(new URL(page.url()).pathname).toBe('/register');
    expect(await page.evaluate(() => localStorage.getItem('auth_token'))).toBeNull();
  });

  it('shows the service text for a wrong password and the expiry text for a lapsed login attempt', async () => {
    const owner = cloud.owner;
    if (!owner) throw new Error('the demo seed printed no owner');
    await enterPassword(owner.email, 'not-the-password');
    await expect.poll(() => page.getByText('Invalid email or password').isVisible()).toBe(true);

    // The challenge is made to lapse two seconds after it is issued; the screen notices before sending a code.
    await page.route('**/api/v1/auth/login', async (route) => {
      const response = await route.fetch();
      const body = (await response.json()) as Record<string, unknown>;
      await route.fulfill({
        response,
        json: { ...body, expires_at: new Date(Date.now() + 2000).toISOString() },
      });
    });
    await page.getByLabel('Password', { exact: true }).fill(owner.password);
    await page.getByRole('button', { name: 'Sign In' }).click();
    await expect.poll(() => page.getByRole('button', { name: 'Send code' }).isVisible()).toBe(true);
    await page.waitForTimeout(2500);
    const mark = await outboxMark(cloud.url);
    await page.getByRole('button', { name: 'Send code' }).click();
    await expect
      .poll(() =>
        page.getByText('This login attempt has expired. Go back and enter your password again.').isVisible(),
      )
      .toBe(true);
    expect(await outboxMark(cloud.url)).toBe(mark);
    await page.unroute('**/api/v1/auth/login');
  });

  it('resets a password with the e-mailed code and signs in with the new one', async () => {
    const owner = cloud.owner;
    if (!owner) throw new Error('the demo seed printed no owner');
    await page.goto(`${cloud.url}/forgot-password`);
    await page.getByRole('textbox', { name: 'Email' }).fill(owner.email);
    await page.getByRole('button', { name: 'Send reset code' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Check your email' }).isVisible()).toBe(true);
    expect(await page.getByText(`Code sent to ${owner.email}`).isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Enter Reset Code' }).click();
    await expect.poll(() => new URL(page.url()).searchParams.get('email')).toBe(owner.email);

    const code = await outboxCode(cloud.url, owner.email, 'reset_password');
    await page.getByLabel('Reset code').fill(code);
    // The reset checks only the length: eight letters and digits will do here.
    const newPassword = 'Kahawa2025';
    await page.getByLabel('New password', { exact: true }).fill(newPassword);
    await page.getByLabel('Confirm new password').fill(newPassword);
    await page.getByRole('button', { name: 'Reset password' }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe('/login');

    await signInWithCode(owner.email, newPassword);
    owner.password = newPassword;
    await signOut(page);
  });

  it('accepts a staff invitation and signs in as that staff member', async () => {
    const owner = cloud.owner;
    if (!owner) throw new Error('the demo seed printed no owner');
    const token = await ownerToken(cloud.url, owner.email, owner.password);
    const staffEmail = uniqueEmail('cashier');
    const invitePath = await inviteStaff(cloud.url, token, staffEmail);

    await page.goto(`${cloud.url}${invitePath}`);
    await expect.poll(() => page.getByText(/You've been invited as/).isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Send verification code' }).click();
    const code = await outboxCode(cloud.url, staffEmail, 'verify_email');
    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await paste(page, code);
    await expect
      .poll(() => page.getByRole('heading', { name: 'Create your account' }).isVisible())
      .toBe(true);

    await page.getByLabel('First name').fill('Juma');
    await page.getByLabel('Last name').fill('Mwangi');
    await page.getByLabel('Password', { exact: true }).fill('Juma20255');
    await page.getByLabel('Confirm password').fill('Juma20255');
    await page.getByRole('button', { name: 'Create account' }).click();
    expect(await page.getByText('Password must include a special character').isVisible()).toBe(true);
    await page.getByLabel('Password', { exact: true }).fill('Juma2025!');
    await page.getByLabel('Confirm password').fill('Juma2025!');
    await page.getByRole('button', { name: 'Create account' }).click();
    await expect.poll(() => page.getByText('Redirecting to the dashboard...').isVisible()).toBe(true);
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 10_000 }).toBe('/');
    expect(await page.evaluate(() => localStorage.getItem('staff_data'))).toContain(staffEmail);

    // The used link now ends on its own screen.
    await signOut(page);
    await page.goto(`${cloud.url}${invitePath}`);
    await expect.poll(() => page.getByRole('heading', { name: 'Already accepted' }).isVisible()).toBe(true);

    await signInWithCode(staffEmail, 'Juma2025!');
    expect(await page.evaluate(() => localStorage.getItem('staff_data'))).toContain(staffEmail);
    expect(tb.offLoopback).toEqual([]);
  });

  it('signs the owner in with a code sent by WhatsApp once a login number is verified', async () => {
    const owner = cloud.owner;
    if (!owner) throw new Error('the demo seed printed no owner');
    const phone = '+254712345678';
    await verifyLoginPhone(
      cloud.url,
      await ownerToken(cloud.url, owner.email, owner.password),
      owner.password,
      phone,
    );

    await enterPassword(owner.email, owner.password);
    await page.getByRole('radio', { name: /WhatsApp/ }).click();
    const mark = await outboxMark(cloud.url);
    await page.getByRole('button', { name: 'Send code' }).click();
    await expect.poll(() => page.getByText(/^Code sent by WhatsApp to /).isVisible()).toBe(true);
    const code = await outboxCode(cloud.url, phone, 'login', mark);
    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await page.keyboard.type(code, { delay: 20 });
    await expect.poll(() => new URL(page.url()).pathname, { timeout: 15_000 }).toBe('/');
    expect(tb.offLoopback).toEqual([]);
  });
});
