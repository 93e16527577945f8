import { apiBase } from './config';

export type ServiceHealth = { ok: true; version: string } | { ok: false; message: string };

// One look at the service, for the first screen; never throws.
export async function checkServiceHealth(fetchImpl: typeof fetch = fetch): Promise<ServiceHealth> {
  try {
    const res = await fetchImpl(`${apiBase()}/health`);
    if (!res.ok) return { ok: false, message: `The service answered ${res.status}.` };
    const body: unknown = await res.json();
    const version =
      typeof body === 'object' && body !== null && 'version' in body && typeof body.version === 'string'
        ? body.version
        : 'unknown';
    return { ok: true, version };
  } catch {
    return { ok: false, message: 'Could not reach the Tendora service. Check that it is running.' };
  }
}
