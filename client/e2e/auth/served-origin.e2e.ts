// A plain browser opening the client from the cloud that serves it, on whatever port that runs:
// sign-in goes to that same cloud, and a cloud that cannot be reached is named in the message.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, type TestBrowser } from '../fixtures/browser';
import { startCloud, type RunningCloud } from '../fixtures/cloud';

describe('the client served by the cloud', () => {
  let cloud: RunningCloud;
  let tb: TestBrowser;

  beforeAll(async () => {
    cloud = await startCloud({ seed: 'demo' });
    // No test address given: the page must find its service by itself.
    tb = await openBrowser();
  });
  afterAll(async () => {
    await tb?.close();
    await cloud?.stop();
  });

  it('signs in against the origin it was served from, and names it when it cannot be reached', async () => {
    const { page } = tb;
    const owner = cloud.owner ?? { email: '', password: '' };
    await page.goto(`${cloud.url}/login`);
    await page.getByRole('textbox', { name: 'Email' }).fill(owner.email);
    await page.getByRole('button', { name: 'Continue' }).click();
    await page.getByLabel('Password', { exact: true }).fill(owner.password);

    await page.route('**/api/v1/auth/login', (route) => route.abort('connectionrefused'));
    await page.getByRole('button', { name: 'Sign In' }).click();
    await page.getByText(`Can't reach the server at ${cloud.url}. Check the connection.`).waitFor();
    await page.unroute('**/api/v1/auth/login');

    const login = page.waitForRequest((r) => r.url().endsWith('/api/v1/auth/login'));
    await page.getByRole('button', { name: 'Sign In' }).click();
    expect((await login).url()).toBe(`${cloud.url}/api/v1/auth/login`);
    await page.getByRole('heading', { name: 'Choose how to receive your code' }).waitFor();
  });
});
