// The one seam between the client and the desktop host. Everything host-specific goes through here,
// so screens never test for the host themselves.

export interface HostNotifications {
  isPermissionGranted(): Promise<boolean>;
  requestPermission(): Promise<string>;
  sendNotification(options: { title: string; body?: string }): Promise<void>;
}

export interface HostBridge {
  app: { name: string; version: string };
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  notification?: HostNotifications;
}

declare global {
  interface Window {
    tendoraHost?: HostBridge;
  }
}

/** The host's bridge object, injected before any script of the app's own pages runs. */
export function hostBridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.tendoraHost;
}

/** True inside the desktop host. */
export function isDesktopHost(): boolean {
  return hostBridge() !== undefined;
}

/** Calls a host command; rejects with the host's error text, or when not running in the host. */
export async function invokeHost<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const host = hostBridge();
  if (!host) throw new Error(`"${command}" needs the Tendora desktop app`);
  try {
    return (await host.invoke(command, args)) as T;
  } catch (err) {
    // The host rejects with a plain string; callers get an Error carrying it unchanged.
    throw err instanceof Error ? err : new Error(String(err));
  }
}
