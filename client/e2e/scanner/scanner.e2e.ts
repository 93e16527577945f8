import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { barcodeVideo, openCameraBrowser, startHarness, type CameraBrowser, type Harness } from './helpers';

const EAN = '4006381333931';
const QR = 'https://shop.example/p/ABC-1?ref=till';

let harness: Harness;
let videos: string;

beforeAll(async () => {
  videos = mkdtempSync(path.join(tmpdir(), 'tendora-scanner-video-'));
  harness = await startHarness();
});
afterAll(async () => {
  await harness?.close();
  if (videos) rmSync(videos, { recursive: true, force: true });
});

function scans(tb: CameraBrowser) {
  return tb.page.getByLabel('Scans').textContent();
}

describe.each([
  ['an EAN-13', EAN, 'EAN13' as const],
  ['a QR code', QR, 'QRCode' as const],
])('the camera path decodes %s', (_name, text, format) => {
  let tb: CameraBrowser;
  beforeAll(async () => {
    tb = await openCameraBrowser({ camera: 'granted', video: await barcodeVideo(videos, text, format) });
    await tb.context.addInitScript(() => {
      const streams: MediaStream[] = [];
      (window as unknown as { __cameraStreams: MediaStream[] }).__cameraStreams = streams;
      const media = navigator.mediaDevices;
      const open = media.getUserMedia.bind(media);
      media.getUserMedia = async (constraints) => {
        const stream = await open(constraints);
        streams.push(stream);
        return stream;
      };
    });
  });
  afterAll(async () => {
    await tb?.close();
  });

  it('reports the code once, closes, and loads the decoder only from the packed file', async () => {
    await tb.page.goto(harness.url);
    await tb.page.getByRole('button', { name: 'Scan with camera' }).click();
    await expect.poll(() => scans(tb), { timeout: 20_000 }).toBe(`camera:${text}`);
    expect(await tb.page.getByRole('dialog', { name: 'Scan barcode' }).count()).toBe(0);
    expect(await tb.page.getByLabel('Closes').textContent()).toBe('1');
    // Every camera track the page opened has been stopped.
    const tracks = await tb.page.evaluate(() =>
      (window as unknown as { __cameraStreams: MediaStream[] }).__cameraStreams.flatMap((s) =>
        s.getTracks().map((t) => t.readyState),
      ),
    );
    expect(tracks.length).toBeGreaterThan(0);
    expect(tracks.every((state) => state === 'ended')).toBe(true);
    expect(harness.requested).toContain('/zxing_reader.wasm');
    expect(tb.offLoopback).toEqual([]);
  });
});

describe('the camera overlay without permission', () => {
  let tb: CameraBrowser;
  beforeAll(async () => {
    tb = await openCameraBrowser({ camera: 'denied' });
  });
  afterAll(async () => {
    await tb?.close();
  });

  it('shows the blocked message, and "Try again" starts over', async () => {
    await tb.page.goto(harness.url);
    await tb.page.getByRole('button', { name: 'Scan with camera' }).click();
    const dialog = tb.page.getByRole('dialog', { name: 'Scan barcode' });
    await expect
      .poll(() => dialog.getByRole('status').textContent(), { timeout: 10_000 })
      .toContain('Camera access was blocked.');
    await tb.context.grantPermissions(['camera']);
    await dialog.getByRole('button', { name: 'Try again' }).click();
    await expect
      .poll(() => dialog.getByText('Hold the barcode up to the camera').count(), { timeout: 10_000 })
      .toBe(1);
    await dialog.getByRole('button', { name: 'Close' }).click();
    expect(await dialog.count()).toBe(0);
    expect(tb.offLoopback).toEqual([]);
  });
});

describe('the keyboard wedge in a real page', () => {
  let tb: CameraBrowser;
  beforeAll(async () => {
    tb = await openCameraBrowser({ camera: 'denied' });
  });
  afterAll(async () => {
    await tb?.close();
  });

  it('takes a fast scan without submitting the focused form, and lets slow typing through', async () => {
    await tb.page.goto(harness.url);
    const field = tb.page.getByLabel('Search');
    await field.click();
    await tb.page.keyboard.type(EAN, { delay: 10 });
    await tb.page.keyboard.press('Enter');
    await expect.poll(() => scans(tb)).toBe(`wedge:${EAN}`);
    expect(await tb.page.getByLabel('Submits').textContent()).toBe('0');
    // The characters reached the field on their way, then the field got its old value back and lost
    // its focus.
    expect(await field.inputValue()).toBe('');
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(false);

    await field.fill('');
    await field.click();
    await tb.page.keyboard.type('ABC123', { delay: 120 });
    await tb.page.keyboard.press('Enter');
    await expect.poll(() => tb.page.getByLabel('Submits').textContent()).toBe('1');
    expect(await scans(tb)).toBe(`wedge:${EAN}`);
  });
});
