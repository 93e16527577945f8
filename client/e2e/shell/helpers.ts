// Browser suite helpers for the shell: the harness page built with the client's public folder and
// served on a loopback port (every screen path answers the page), and notifications written straight
// into a private local cloud's database, which has no endpoint that creates them.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveHarness, type HarnessServer } from '../fixtures/harness';

export type Harness = HarnessServer;

export function startHarness(): Promise<Harness> {
  const root = path.join(path.dirname(fileURLToPath(import.meta.url)), 'harness');
  return serveHarness({ root, screenPaths: true });
}

/** Makes an unread notification for the shop through the local cloud's development hook. */
export async function createNotification(
  cloudUrl: string,
  token: string,
  fields: Record<string, unknown>,
): Promise<string> {
  const res = await fetch(`${cloudUrl}/dev/notifications`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
    body: JSON.stringify(fields),
  });
  if (!res.ok) throw new Error(`the local cloud refused the notification: ${res.status} ${await res.text()}`);
  const record = (await res.json()) as { _id?: string };
  return record._id ?? '';
}
