// The one seam between the client and the desktop host. Everything host-specific goes through here,
// so screens never test for the host themselves.

interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __TENDORA_HOST__?: HostBridge;
  }
}

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__TENDORA_HOST__;
}

/** True inside the desktop host, whose bridge object is injected before any script runs. */
export function isDesktopHost(): boolean {
  return bridge() !== undefined;
}

/** Calls a host command; rejects with the host's error text, or when not running in the host. */
export async function invokeHost<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = bridge();
  if (!host) throw new Error(`"${command}" needs the Tendora desktop app`);
  try {
    return (await host.invoke(command, args)) as T;
  } catch (err) {
    throw err instanceof Error ? err : new Error(String(err));
  }
}
