import { beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_PRINTER_CONFIG, PRINTER_CONFIG_KEY } from '@/services/printer/config';
import { usePrinterStore } from './printer';

describe('usePrinterStore', () => {
  beforeEach(() => {
    localStorage.clear();
    usePrinterStore.setState({ config: { ...DEFAULT_PRINTER_CONFIG }, isHydrated: false });
  });

  it('hydrates unreadable settings to the defaults and still counts as hydrated', () => {
    localStorage.setItem(PRINTER_CONFIG_KEY, '{"enabled": tru');
    usePrinterStore.getState().hydrate();
    expect(usePrinterStore.getState()).toMatchObject({ config: DEFAULT_PRINTER_CONFIG, isHydrated: true });
  });

  it('overlays stored fields on the defaults and keeps unknown ones', () => {
    localStorage.setItem(
      PRINTER_CONFIG_KEY,
      JSON.stringify({ enabled: true, comPort: '/dev/rfcomm0', v1: 1 }),
    );
    usePrinterStore.getState().hydrate();
    expect(usePrinterStore.getState().config).toEqual({
      ...DEFAULT_PRINTER_CONFIG,
      enabled: true,
      comPort: '/dev/rfcomm0',
      v1: 1,
    });
  });

  it('stores the whole object on update and the defaults on reset', () => {
    usePrinterStore.getState().update({ enabled: true, host: '192.168.1.87' });
    expect(JSON.parse(localStorage.getItem(PRINTER_CONFIG_KEY) ?? '')).toEqual({
      ...DEFAULT_PRINTER_CONFIG,
      enabled: true,
      host: '192.168.1.87',
    });
    usePrinterStore.getState().reset();
    expect(usePrinterStore.getState().config).toEqual(DEFAULT_PRINTER_CONFIG);
    expect(usePrinterStore.getState().config).not.toBe(DEFAULT_PRINTER_CONFIG);
    expect(JSON.parse(localStorage.getItem(PRINTER_CONFIG_KEY) ?? '')).toEqual(DEFAULT_PRINTER_CONFIG);
  });
});
