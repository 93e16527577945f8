import { afterEach, describe, expect, it, vi } from 'vitest';
import { invokeHost, isDesktopHost, type HostBridge } from './bridge';
import { notify } from './notify';

function installHost(invoke: HostBridge['invoke'], sendNotification = vi.fn(async () => undefined)) {
  window.tendoraHost = {
    app: { name: 'Tendora', version: '1.7.0' },
    invoke,
    notification: {
      isPermissionGranted: async () => true,
      requestPermission: async () => 'granted',
      sendNotification,
    },
  };
  return sendNotification;
}

afterEach(() => {
  delete window.tendoraHost;
});

describe('host bridge', () => {
  it('is absent in a plain browser, where commands reject with a clear text', async () => {
    expect(isDesktopHost()).toBe(false);
    await expect(invokeHost('discover_printers')).rejects.toThrow(
      '"discover_printers" needs the Tendora desktop app',
    );
  });

  it("passes results through and turns the host's string rejections into Errors with the same text", async () => {
    installHost(async (command) => {
      if (command === 'print_escpos') throw 'could not reach printer at 10.0.0.5:9100 - timed out';
      return { lan: [] };
    });
    expect(isDesktopHost()).toBe(true);
    await expect(invokeHost('discover_printers', { scanLan: false })).resolves.toEqual({ lan: [] });
    await expect(invokeHost('print_escpos')).rejects.toThrow(
      'could not reach printer at 10.0.0.5:9100 - timed out',
    );
  });

  it('notifies through the host and never fails', async () => {
    const send = installHost(async () => null);
    await notify('Sales synced', '2 offline sales reached the service');
    expect(send).toHaveBeenCalledWith({ title: 'Sales synced', body: '2 offline sales reached the service' });
    send.mockRejectedValueOnce(new Error('no daemon'));
    await expect(notify('a', 'b')).resolves.toBeUndefined();
  });
});
