import { afterEach, describe, expect, it, vi } from 'vitest';
import { invokeHost, isDesktopHost, type HostBridge } from './bridge';
import { notify } from './notify';

function installHost(
  invoke: HostBridge['invoke'],
  permission: { granted: boolean; answer: string } = { granted: true, answer: 'granted' },
) {
  const sendNotification = vi.fn(async (_options: { title: string; body?: string }) => undefined);
  const requestPermission = vi.fn(async () => permission.answer);
  window.tendoraHost = {
    app: { name: 'Tendora', version: '1.7.0' },
    invoke,
    notification: {
      isPermissionGranted: async () => permission.granted,
      requestPermission,
      sendNotification,
    },
  };
  return { sendNotification, requestPermission };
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
});

describe('notify', () => {
  it('shows through the host and never fails', async () => {
    const { sendNotification, requestPermission } = installHost(async () => null);
    await notify('Sales synced', '2 offline sales reached the service');
    expect(sendNotification).toHaveBeenCalledWith({
      title: 'Sales synced',
      body: '2 offline sales reached the service',
    });
    expect(requestPermission).not.toHaveBeenCalled();
    sendNotification.mockRejectedValueOnce(new Error('no daemon'));
    await expect(notify('a', 'b')).resolves.toBeUndefined();
  });

  it.each([
    ['granted on request', 'granted', 1],
    ['refused on request', 'denied', 0],
    ['answered with anything else', 'default', 0],
  ])('asks the host for permission first and shows only when %s', async (_case, answer, shown) => {
    const { sendNotification, requestPermission } = installHost(async () => null, { granted: false, answer });
    await notify('t', 'b');
    expect(requestPermission).toHaveBeenCalledTimes(1);
    expect(sendNotification).toHaveBeenCalledTimes(shown);
  });

  it('in a plain browser shows nothing and asks nothing without an earlier grant', async () => {
    const shown = vi.fn();
    const request = vi.fn();
    vi.stubGlobal(
      'Notification',
      Object.assign(shown, { permission: 'default', requestPermission: request }),
    );
    await notify('t', 'b');
    expect(shown).not.toHaveBeenCalled();
    expect(request).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });
});
