// Scan feedback hooks. The packed sounds exist for builds that play them; the web client keeps
// these silent (the till makes its own short tone), so callers may invoke them freely.

export type ScanFeedbackKind = 'success' | 'error';

/** Addresses of the packed scan sounds. */
export const SCAN_SOUNDS: Readonly<Record<ScanFeedbackKind, string>> = Object.freeze({
  success: '/sounds/scan-success.wav',
  error: '/sounds/scan-error.wav',
});

export function preloadScanSounds(): void {}

export function playScanFeedback(_kind: ScanFeedbackKind): void {}
