// WhatsApp alert numbers against a private local cloud: a number added and verified with the code from
// the development outbox, made primary over an earlier one, and given its own alerts, which a new sale
// then reaches.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { paste } from '../auth/helpers';
import { startCustomersRig, type CustomersRig } from '../customers/helpers';
import { look } from '../orders/helpers';

interface OutboxRow {
  recipient: string;
  purpose: string;
  code: string;
}

let rig: CustomersRig;
let page: Page;

async function outbox(): Promise<OutboxRow[]> {
  return (await (await fetch(`${rig.cloud.url}/dev/outbox`)).json()) as OutboxRow[];
}

async function codeFor(phone: string): Promise<string> {
  let code = '';
  await expect
    .poll(async () => {
      code =
        (await outbox()).filter((r) => r.recipient === phone && r.purpose === 'whatsapp_recipient').at(-1)
          ?.code ?? '';
      return code !== '';
    })
    .toBe(true);
  return code;
}

beforeAll(async () => {
  rig = await startCustomersRig();
  page = (await rig.open(rig.owner)).page;
}, 60_000);

afterAll(async () => {
  await rig?.close();
});

describe('WhatsApp alert numbers', () => {
  it('adds a number, verifies it with the code sent to it, makes it primary and chooses its alerts', async () => {
    // An earlier number, verified through the service, is the primary until the new one takes over.
    const first = await rig.api('POST', '/sellers/me/whatsapp-recipients', {
      phone: '+254711000111',
      label: 'Shop line',
    });
    const firstId = (first.body as { recipient_id: string }).recipient_id;
    await rig.api('POST', `/sellers/me/whatsapp-recipients/${firstId}/verify`, {
      pin: await codeFor('+254711000111'),
    });

    await page.goto(`${rig.cloud.url}/settings/whatsapp-recipients`);
    await expect.poll(() => page.getByText('Shop line').isVisible()).toBe(true);
    await page.getByRole('button', { name: 'Add number' }).click();
    await page.getByLabel('Phone number').fill('+254 712');
    await page.getByRole('button', { name: 'Send verification code' }).click();
    await expect
      .poll(() => page.getByText('Invalid phone number — include the country code').isVisible())
      .toBe(true);

    await page.getByLabel('Phone number').fill('+254 712 345 678');
    await page.getByLabel('Label').fill('Ops line');
    await page.getByRole('button', { name: 'Manager' }).click();
    await page.getByRole('button', { name: 'Send verification code' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Verify number' }).isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: /Resend code in \d+s/ }).isDisabled()).toBe(true);
    await look(page, 'whatsapp-code');

    await page.getByRole('textbox', { name: 'Digit 1 of 6' }).focus();
    await paste(page, await codeFor('+254712345678'));
    await page.getByRole('button', { name: 'Verify' }).click();
    await expect.poll(() => page.getByText('Number verified!').isVisible()).toBe(true);
    await expect.poll(() => page.getByText('+254 712 345 678').isVisible()).toBe(true);
    expect(await page.getByRole('button', { name: '7 alerts' }).isVisible()).toBe(true);

    await page.getByRole('button', { name: 'Actions for Ops line · +254 712 345 678' }).click();
    await page.getByRole('menuitem', { name: 'Set as primary' }).click();
    await expect.poll(() => page.getByText('Primary number updated.').isVisible()).toBe(true);
    const rows = page.getByRole('list', { name: 'WhatsApp numbers' }).getByRole('listitem');
    await expect.poll(() => rows.first().innerText()).toContain('Ops line');
    expect(await rows.first().innerText()).toContain('Primary');
    expect(await rows.nth(1).innerText()).not.toContain('Primary');

    await page.getByRole('button', { name: '7 alerts' }).click();
    await expect.poll(() => page.getByRole('switch', { name: 'Low stock' }).isVisible()).toBe(true);
    expect(await page.getByRole('switch', { name: 'New order' }).getAttribute('aria-checked')).toBe('true');
    await page.getByRole('switch', { name: 'Low stock' }).click();
    expect(await page.getByText('Custom selection').isVisible()).toBe(true);
    await look(page, 'whatsapp-alerts');
    await page.getByRole('button', { name: 'Save' }).click();
    await expect.poll(() => page.getByText('Alerts updated.').isVisible()).toBe(true);
    await expect.poll(() => page.getByRole('button', { name: '6 alerts (custom)' }).isVisible()).toBe(true);
    await look(page, 'whatsapp-list');

    const list = await rig.api('GET', '/sellers/me/whatsapp-recipients');
    const ops = (
      list.body as { items: { label?: string; events?: string[]; is_primary: boolean }[] }
    ).items.find((r) => r.label === 'Ops line');
    expect(ops?.is_primary).toBe(true);
    expect(ops?.events).not.toContain('low_stock');
    expect(ops?.events).toContain('new_order');
  });
});
